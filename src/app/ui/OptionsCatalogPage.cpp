/*
 * Builds one page of the options dialog from the option catalog and moves values between its
 * controls and the settings store. The constructor walks OptionDefs for this page. The first time
 * a group name appears it creates a group box, then calls AddControl to make the widget and Load
 * to set it from the store. Options without a control keep their stored text in m_unchanged. Store
 * walks the same definitions again and writes every value back. FillInput and Field hand the text
 * fields to the dialog's checks. Controls are found by option key through m_controls.
 */
#include "app/ui/OptionsCatalogPage.h"

#include "app/ui/OptionsControls.h"
#include "app/ui/SelectCodePageForm.h"
#include "app/ui/ShellUi.h"
#include "core/CodePages.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillet {

namespace {

QString FromView(std::string_view text)
{
    // The size is passed explicitly because a string_view need not end with a terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ElementName(std::string_view key)
{
    // "TabStops", for example, names its control "OptTabStops".
    return QStringLiteral("Opt") + FromView(key);
}

// Group boxes keep their check boxes in two columns above the other rows.
struct TGroup {
    // A group box collects all options that share a group name on this page.
    QGroupBox* box = nullptr;
    QGridLayout* checks = nullptr;
    QFormLayout* rows = nullptr;
    // The number of check boxes placed so far, which sets the next grid cell.
    int checkCount = 0;
};

} // namespace

TOptionsCatalogPage::TOptionsCatalogPage(TOptionsPage page, TSettingsStore& store, QWidget* parent)
    : TOptionsPageWidget(parent)
    , m_page(page)
{
    auto* layout = new QVBoxLayout(this);
    if (page == TOptionsPage::HexEditor) {
        auto* note =
            new QLabel(Tr("HexNote",
                           "Some options are the same as in text editor (see General tab). For example: create "
                           "backup file, find text at cursor, use syntax highlight and font."),
                this);
        note->setObjectName(QStringLiteral("HexNote"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // The transparent comparator lets find take the definition's string_view without building a
    // std::string.
    std::map<std::string, TGroup, std::less<>> groups;
    std::vector<std::string> order;
    // The boxes in the order their groups first appear in the catalog. The map itself is sorted by
    // name and cannot give that order.
    std::vector<QGroupBox*> boxes;
    for (const TOptionDef& def : OptionDefs()) {
        if (def.page != page) {
            continue;
        }
        if (def.kind == TOptionKind::NoControl) {
            // The stored text is kept as read, so Store writes it back unchanged.
            m_unchanged[std::string(def.key)] = store.ReadString(def.section, def.key, def.defaultValue);
            continue;
        }
        auto found = groups.find(def.group);
        if (found == groups.end()) {
            TGroup group;
            // The spaces pad the caption away from the box's frame line.
            group.box = new QGroupBox(QStringLiteral(" ") + Tr(def.group, def.group) + QStringLiteral(" "), this);
            // Spaces are removed from the object name: a group "Tab Settings" becomes
            // "GroupTabSettings".
            group.box->setObjectName(QStringLiteral("Group") + FromView(def.group).remove(QLatin1Char(' ')));
            auto* boxLayout = new QVBoxLayout(group.box);
            group.checks = new QGridLayout;
            group.rows = new QFormLayout;
            group.rows->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
            boxLayout->addLayout(group.checks);
            boxLayout->addLayout(group.rows);
            boxLayout->addStretch(1);
            boxes.push_back(group.box);
            found = groups.emplace(std::string(def.group), group).first;
            order.emplace_back(def.group);
        }
        TGroup& group = found->second;
        AddControl(def, group.box, store);
        // AddControl has just registered the widget under its key, so the lookup finds it.
        QWidget* control = m_controls[std::string(def.key)];
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            // Check boxes fill two columns row by row. The first three go to cells (0,0), (0,1)
            // and (1,0).
            group.checks->addWidget(check, group.checkCount / 2, group.checkCount % 2);
            ++group.checkCount;
        } else {
            auto* label = new QLabel(Tr(def.caption, def.caption), group.box);
            label->setObjectName(ElementName(def.key) + QStringLiteral("Label"));
            // The buddy link makes the label's shortcut focus the control.
            label->setBuddy(control);
            group.rows->addRow(label, control);
        }
        // Load needs the control that AddControl registered, so it runs after it.
        Load(def, store);
    }
    // The Display page's four groups stand two by two: one above the other
    // they are taller than a screen at large fonts.
    auto* grid = new QGridLayout;
    const int columns = page == TOptionsPage::Display ? 2 : 1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // On the Display page, boxes 0 to 3 land in cells (0,0), (0,1), (1,0) and (1,1); other
        // pages stack one box per row.
        grid->addWidget(boxes[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    layout->addLayout(grid);
    layout->addStretch(1);

    // The margin position and gutter width are checked only while their
    // part is visible, so they follow the check box.
    const auto follow = [this](std::string_view check, std::string_view field) {
        auto* box = qobject_cast<QCheckBox*>(Control(check));
        QWidget* edit = Control(field);
        // Pages that lack either control skip the link.
        if (box != nullptr && edit != nullptr) {
            // The field takes the check box's state right away and then follows its toggled
            // signal.
            edit->setEnabled(box->isChecked());
            connect(box, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        }
    };
    follow("VisibleMargin", "MarginPosition");
    follow("VisibleGutter", "GutterWidth");
}

// The store parameter is not used here.
void TOptionsCatalogPage::AddControl(const TOptionDef& def, QWidget* groupBox, TSettingsStore&)
{
    QWidget* control = nullptr;
    switch (def.kind) {
    case TOptionKind::Bool:
    case TOptionKind::InvertedBool:
        control = new QCheckBox(Tr(def.caption, def.caption), groupBox);
        break;
    case TOptionKind::TopBottom: {
        auto* pair = new QWidget(groupBox);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        // The radio buttons get fixed object names, which Load and Store use with findChild to
        // find them inside the container.
        auto* top = new QRadioButton(Tr("Top", "Top"), pair);
        top->setObjectName(QStringLiteral("OptTabsTop"));
        auto* bottom = new QRadioButton(Tr("Bottom", "Bottom"), pair);
        bottom->setObjectName(QStringLiteral("OptTabsBottom"));
        row->addWidget(top);
        row->addWidget(bottom);
        row->addStretch(1);
        control = pair;
        break;
    }
    case TOptionKind::Number:
        control = new QLineEdit(groupBox);
        break;
    case TOptionKind::Choice:
    case TOptionKind::ValueChoice: {
        auto* combo = new QComboBox(groupBox);
        for (const std::string& entry : OptionChoices(def)) {
            // Choice entries are translated captions. ValueChoice entries are numbers shown as
            // written, because Load matches the stored number against the entry's text.
            combo->addItem(def.kind == TOptionKind::Choice ? Tr(entry, entry) : QString::fromStdString(entry));
        }
        control = combo;
        break;
    }
    case TOptionKind::Color:
        control = new TColorBox(groupBox);
        break;
    case TOptionKind::PenStyle:
        control = NewPenStyleCombo(groupBox);
        break;
    case TOptionKind::BrushStyle:
        control = NewBrushStyleCombo(groupBox);
        break;
    case TOptionKind::Language: {
        auto* combo = new QComboBox(groupBox);
        // The built-in language has empty item data, which Store writes as the setting's value.
        combo->addItem(Tr("EnglishBuiltIn", "English (built in)"), QString());
        for (const std::string& name : Translator().AvailableLanguages()) {
            // The item data is the translation file name, the language name followed by ".lng".
            combo->addItem(FromUtf8(name), FromUtf8(name + ".lng"));
        }
        control = combo;
        break;
    }
    case TOptionKind::CodePage: {
        // Read at start, so a change takes effect at the next start.
        auto* combo = new QComboBox(groupBox);
        // The automatic entry has empty item data, so Store writes an empty name for it.
        combo->addItem(Tr("AutomaticCodePage", "Automatic (UTF-8 in a UTF-8 locale)"), QString());
        for (int i = 1; i < kCodePageCount; ++i) {
            // Only single-byte charsets are offered; each item carries the charset's identifier as
            // data.
            if (IsSingleByteCP(GetCodePage(i))) {
                combo->addItem(CodePageName(i), FromUtf8(GetIDFromCP(GetCodePage(i))));
            }
        }
        // The visible item limit is the full list size, so the list can open without scrolling.
        combo->setMaxVisibleItems(kCodePageCount);
        control = combo;
        break;
    }
    case TOptionKind::NoControl:
        // Options without a control get no entry in m_controls, so Control returns nullptr for
        // them.
        return;
    }
    control->setObjectName(ElementName(def.key));
    m_controls[std::string(def.key)] = control;
}

void TOptionsCatalogPage::Load(const TOptionDef& def, TSettingsStore& store)
{
    QWidget* control = Control(def.key);
    switch (def.kind) {
    case TOptionKind::Bool:
        qobject_cast<QCheckBox*>(control)->setChecked(ReadOptionBool(store, def));
        break;
    case TOptionKind::InvertedBool:
        qobject_cast<QCheckBox*>(control)->setChecked(!ReadOptionBool(store, def));
        break;
    case TOptionKind::TopBottom: {
        const bool top = ReadOptionBool(store, def);
        control->findChild<QRadioButton*>(QStringLiteral("OptTabsTop"))->setChecked(top);
        control->findChild<QRadioButton*>(QStringLiteral("OptTabsBottom"))->setChecked(!top);
        break;
    }
    case TOptionKind::Number:
        // Tab stops are read as text through SanitizeTabStops, not as a single integer.
        if (def.key == "TabStops") {
            qobject_cast<QLineEdit*>(control)->setText(
                FromUtf8(SanitizeTabStops(store.ReadString(def.section, def.key, def.defaultValue))));
        } else {
            qobject_cast<QLineEdit*>(control)->setText(QString::number(ReadOptionInteger(store, def)));
        }
        break;
    case TOptionKind::Choice:
    case TOptionKind::PenStyle:
    case TOptionKind::BrushStyle:
        // The list index counts from the definition's minimum. With minimum 1, a stored 3 selects
        // entry 2.
        qobject_cast<QComboBox*>(control)->setCurrentIndex(ReadOptionInteger(store, def) - def.minimum);
        break;
    case TOptionKind::ValueChoice: {
        auto* combo = qobject_cast<QComboBox*>(control);
        // A stored number that matches no entry makes findText return -1, which falls back to the
        // first entry.
        combo->setCurrentIndex(std::max(0, combo->findText(QString::number(ReadOptionInteger(store, def)))));
        break;
    }
    case TOptionKind::Color:
        qobject_cast<TColorBox*>(control)->SetColor(static_cast<std::uint32_t>(ReadOptionInteger(store, def)));
        break;
    case TOptionKind::Language: {
        // The language the program runs in; a file that is not found stays
        // listed under its own name, so OK does not change it behind the user's back.
        auto* combo = qobject_cast<QComboBox*>(control);
        const QString current = FromUtf8(Translator().CurrentLanguage());
        // The current language is looked up in the item data, the ".lng" file names.
        int index = combo->findData(current);
        if (index < 0) {
            combo->addItem(current, current);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
        break;
    }
    case TOptionKind::CodePage: {
        // A stored name of a listed single-byte charset selects it; anything
        // else reads as automatic, as it does at start.
        auto* combo = qobject_cast<QComboBox*>(control);
        const TCharsetLookup found = LookupCharsetID(store.ReadString(def.section, def.key, def.defaultValue));
        // Only a charset that is listed and single-byte can match an entry of the list built in
        // AddControl.
        const bool listed = found.kind == TCharsetLookup::TKind::Listed && IsSingleByteCP(found.codePage);
        combo->setCurrentIndex(listed ? std::max(0, combo->findData(FromUtf8(GetIDFromCP(found.codePage)))) : 0);
        break;
    }
    case TOptionKind::NoControl:
        break;
    }
}

QWidget* TOptionsCatalogPage::Control(std::string_view key) const
{
    const auto found = m_controls.find(key);
    return found == m_controls.end() ? nullptr : found->second;
}

bool TOptionsCatalogPage::Store(TSettingsStore& store, QString& error)
{
    bool ok = true;
    for (const TOptionDef& def : OptionDefs()) {
        if (def.page != m_page) {
            continue;
        }
        QWidget* control = Control(def.key);
        switch (def.kind) {
        case TOptionKind::Bool:
            // The write comes before "&& ok", so every remaining option is still written after a
            // failed write. The result stays false once any write fails.
            ok = store.WriteBool(def.section, def.key, qobject_cast<QCheckBox*>(control)->isChecked()) && ok;
            break;
        case TOptionKind::InvertedBool:
            ok = store.WriteBool(def.section, def.key, !qobject_cast<QCheckBox*>(control)->isChecked()) && ok;
            break;
        case TOptionKind::NoControl:
            ok = store.WriteString(def.section, def.key, m_unchanged[std::string(def.key)]) && ok;
            break;
        case TOptionKind::TopBottom:
            ok = store.WriteBool(
                     def.section, def.key, control->findChild<QRadioButton*>(QStringLiteral("OptTabsTop"))->isChecked())
                && ok;
            break;
        case TOptionKind::Number: {
            const std::string text = ToUtf8(qobject_cast<QLineEdit*>(control)->text().trimmed());
            std::int32_t value = 0;
            // Tab stops, and text that does not parse as an integer, are written as typed text.
            if (def.key == "TabStops" || !ParseOptionInteger(text, value)) {
                ok = store.WriteString(def.section, def.key, text) && ok;
            } else {
                ok = store.WriteInteger(def.section, def.key, value) && ok;
            }
            break;
        }
        case TOptionKind::Choice:
        case TOptionKind::PenStyle:
        case TOptionKind::BrushStyle:
            // This is the reverse of Load: index 2 with minimum 1 stores 3.
            ok = store.WriteInteger(
                     def.section, def.key, qobject_cast<QComboBox*>(control)->currentIndex() + def.minimum)
                && ok;
            break;
        case TOptionKind::ValueChoice:
            // The entry's text is the number itself.
            ok = store.WriteInteger(def.section, def.key, qobject_cast<QComboBox*>(control)->currentText().toInt())
                && ok;
            break;
        case TOptionKind::Color:
            // The cast keeps the colour's bits, matching the unsigned cast in Load.
            ok = store.WriteInteger(
                     def.section, def.key, static_cast<std::int32_t>(qobject_cast<TColorBox*>(control)->Color()))
                && ok;
            break;
        case TOptionKind::Language:
        case TOptionKind::CodePage:
            // The item data is written: a ".lng" file name or charset identifier, or empty for the
            // built-in language and the automatic charset.
            ok = store.WriteString(
                     def.section, def.key, ToUtf8(qobject_cast<QComboBox*>(control)->currentData().toString()))
                && ok;
            break;
        }
    }
    if (!ok) {
        // Only the store's last error is reported, even when several writes failed.
        error = FromUtf8(store.LastError());
    }
    return ok;
}

void TOptionsCatalogPage::FillInput(TOptionsInput& input) const
{
    const auto text = [this](std::string_view key, std::string& into) {
        // A key with no field on this page leaves its part of the input as the caller set it.
        if (auto* edit = qobject_cast<QLineEdit*>(Control(key))) {
            into = ToUtf8(edit->text());
        }
    };
    const auto checked = [this](std::string_view key, bool& into) {
        if (auto* box = qobject_cast<QCheckBox*>(Control(key))) {
            into = box->isChecked();
        }
    };
    // The raw text goes to the checks, so values that do not parse are still seen.
    text("BlockIndent", input.blockIndent);
    text("TabStops", input.tabStops);
    text("SpacesInTab", input.tabSize);
    text("MarginPosition", input.marginPosition);
    text("GutterWidth", input.gutterWidth);
    checked("VisibleMargin", input.marginEnabled);
    checked("VisibleGutter", input.gutterEnabled);
}

// This returns nullptr when this page has no such field, because Control finds nothing and
// qobject_cast passes nullptr through.
QLineEdit* TOptionsCatalogPage::Field(TOptionsField field) const
{
    switch (field) {
    case TOptionsField::BlockIndent:
        return qobject_cast<QLineEdit*>(Control("BlockIndent"));
    case TOptionsField::TabStops:
        return qobject_cast<QLineEdit*>(Control("TabStops"));
    case TOptionsField::TabSize:
        return qobject_cast<QLineEdit*>(Control("SpacesInTab"));
    case TOptionsField::MarginPosition:
        return qobject_cast<QLineEdit*>(Control("MarginPosition"));
    case TOptionsField::GutterWidth:
        return qobject_cast<QLineEdit*>(Control("GutterWidth"));
    default:
        return nullptr;
    }
}

} // namespace quillet
