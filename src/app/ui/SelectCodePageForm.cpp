/*
 * Turns code page list entries into display names and offers a modal dialog to pick one.
 * CodePageName treats entry 0 and any out-of-range index as the translated "without conversion"
 * text. CharsetName first resolves entry 0 to the system code page's own entry through
 * SystemCodePageEntry. The dialog fills a combo box with every entry, preselects the given one,
 * and Choose runs it modally.
 */
#include "app/ui/SelectCodePageForm.h"

#include "app/ui/ShellUi.h"
#include "core/CodePages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace quillet {

QString CodePageName(int index)
{
    // Negative or too-large indexes take the same text as entry 0.
    if (index <= 0 || index >= kCodePageCount) {
        return Tr(kWithoutConversionKey, kWithoutConversionDefault);
    }
    return FromUtf8(GetCodePageStr(index));
}

QString CharsetName(int index)
{
    // When the system code page matches no entry, SystemCodePageEntry gives 0, so the name is the
    // "without conversion" text.
    const int entry = index > 0 && index < kCodePageCount ? index : SystemCodePageEntry();
    return CodePageName(entry);
}

void FillCodePageList(QComboBox& list)
{
    list.clear();
    for (int i = 0; i < kCodePageCount; ++i) {
        list.addItem(CodePageName(i));
    }
    // Shows the whole list without a scroll bar.
    list.setMaxVisibleItems(kCodePageCount);
}

int SystemCodePageEntry()
{
    const int system = GetSystemCodePage();
    // Searching downward and stopping before 0 makes the last match win: if entries 3 and 7 both
    // match, 7 is returned.
    for (int i = kCodePageCount - 1; i > 0; --i) {
        if (GetCodePage(i) == system) {
            return i;
        }
    }
    return 0;
}

TSelectCodePageForm::TSelectCodePageForm(QWidget* parent, int codePageIndex)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectCodePageForm"));
    setWindowTitle(Tr("SelectCodePage", "Select Code Page"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("CodePageList"));
    FillCodePageList(*m_list);
    // An index outside the list starts the dialog at entry 0.
    m_list->setCurrentIndex(codePageIndex >= 0 && codePageIndex < kCodePageCount ? codePageIndex : 0);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

int TSelectCodePageForm::CodePageIndex() const
{
    return m_list->currentIndex();
}

std::optional<int> TSelectCodePageForm::Choose(QWidget* parent, int codePageIndex)
{
    TSelectCodePageForm form(parent, codePageIndex);
    if (form.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return form.CodePageIndex();
}

} // namespace quillet
