/*
 * Shows a TResultList in a Qt list view. TResultModel exposes the list's rows, and TResultDelegate
 * draws each row's excerpt as LayoutDisplayLine splits it into visual rows of plain and bold runs.
 * TResultPage wires the model and delegate together and reports double-clicks as row numbers. Rows
 * are only ever appended at the end or all cleared, and each change is wrapped in the model's
 * insert or reset notifications so that views stay in step.
 */
#include "tools/ui/ResultPage.h"

#include "text/ui/MemoStyles.h"

#include <QApplication>
#include <QPainter>

namespace quillet {

namespace {

// Applied on both sides of a line in sizeHint, and on the left only in paint.
constexpr int kLeftMargin = 2;

// An index from another model, or one out of range, gives no rows, so paint draws only the
// background and sizeHint gives a width of 4 and one row's height.
std::vector<TDisplayRow> Rows(const QModelIndex& index)
{
    const auto* model = qobject_cast<const TResultModel*>(index.model());
    if (model == nullptr || index.row() < 0 || static_cast<std::size_t>(index.row()) >= model->List().Count()) {
        return {};
    }
    return LayoutDisplayLine(model->List().Excerpt(static_cast<std::size_t>(index.row())));
}

} // namespace

int TResultModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_list.Count());
}

QVariant TResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_list.Count()) {
        return {};
    }
    // Display and tooltip data both give the excerpt with its markers removed, and every other
    // role gives an empty value.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return FromSystemText(StripMarkers(m_list.Excerpt(static_cast<std::size_t>(index.row()))));
    }
    return {};
}

void TResultModel::AppendBatch(TResultList& batch)
{
    if (batch.IsEmpty()) {
        return;
    }
    const int first = static_cast<int>(m_list.Count());
    // For example, a list of 5 rows and a batch of 3 announce rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(batch.Count()) - 1);
    m_list.Append(batch);
    endInsertRows();
    // Emptied after the insert, so the caller's queue starts over for the next matches.
    batch.Clear();
}

void TResultModel::Append(std::string_view displayLine, const TNavigationRecord& record)
{
    const int row = static_cast<int>(m_list.Count());
    beginInsertRows({}, row, row);
    m_list.Append(displayLine, record);
    endInsertRows();
}

void TResultModel::Clear()
{
    beginResetModel();
    m_list.Clear();
    endResetModel();
}

void TResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The style draws the background, selection and focus with the text cleared, and the runs are
    // then drawn by hand below.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    // The pen follows the selected and enabled state, so selected text uses the highlighted-text
    // color.
    painter->setPen(
        option.palette.color(option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled,
            selected ? QPalette::HighlightedText : QPalette::Text));
    QFont plain = option.font;
    QFont bold = plain;
    bold.setBold(true);
    // Every visual row uses the bold font's height, including rows with only plain runs, to match
    // sizeHint.
    const int rowHeight = QFontMetrics(bold).height();
    int y = option.rect.top();
    for (const TDisplayRow& row : Rows(index)) {
        int x = option.rect.left() + kLeftMargin;
        for (const TDisplayRun& run : row) {
            const QFont& font = run.bold ? bold : plain;
            painter->setFont(font);
            const QString text = FromSystemText(run.text);
            // Each run is clipped to the space between x and the item's right edge, and the row
            // stops once x passes that edge.
            painter->drawText(QRect(x, y, option.rect.right() - x + 1, rowHeight),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                text);
            x += QFontMetrics(font).horizontalAdvance(text);
            if (x > option.rect.right()) {
                break;
            }
        }
        y += rowHeight;
    }
    painter->restore();
}

QSize TResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int width = 0;
    const std::vector<TDisplayRow> rows = Rows(index);
    for (const TDisplayRow& row : rows) {
        int rowWidth = kLeftMargin;
        for (const TDisplayRun& run : row) {
            rowWidth += (run.bold ? metrics : QFontMetrics(option.font)).horizontalAdvance(FromSystemText(run.text));
        }
        width = std::max(width, rowWidth);
    }
    // The height is the bold height times the number of visual rows, and never less than one row.
    return {width + kLeftMargin, metrics.height() * std::max<int>(1, static_cast<int>(rows.size()))};
}

TResultPage::TResultPage(bool multiRow, QWidget* parent)
    : QListView(parent)
    , m_model(new TResultModel(this))
{
    setModel(m_model);
    setItemDelegate(new TResultDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every find result is one row high, so the view need not measure them
    // all; long lists are laid out in batches between events.
    setUniformItemSizes(!multiRow);
    setLayoutMode(QListView::Batched);
    setBatchSize(2000);
    // The row number is reported as is, and TResultWindow checks it against the list.
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        emit RecordActivated(index.row());
    });
}

int TResultPage::SelectedLine() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // With single selection there is at most one index, and no selection gives -1.
    return rows.isEmpty() ? -1 : rows.front().row();
}

} // namespace quillet
