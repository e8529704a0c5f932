/*
 * Builds and runs the Options dialog: a tree of pages whose items carry their page index, a stack
 * that receives each page widget the first time ShowPage reaches it, and OK, Apply and Cancel
 * buttons. OK and Apply both go through ApplyChanges. ApplyChanges validates, stores the built
 * pages inside one settings batch in kStoreOrder and flushes the store. It then pushes the stored
 * settings to the main form, the open windows and the document manager. Pages that were never
 * shown are never built, so they take no part in validation, storing or the page-specific
 * callbacks.
 */
#include "app/ui/OptionsForm.h"

#include "app/GlobalOptions.h"
#include "app/OptionsCatalog.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/HexSettingsTarget.h"
#include "app/ui/OptionsAssociationsPage.h"
#include "app/ui/OptionsCatalogPage.h"
#include "app/ui/OptionsColorsPage.h"
#include "app/ui/OptionsSyntaxPage.h"
#include "app/ui/OptionsUserActionsPage.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/ShellUi.h"
#include "app/ui/WidgetTranslation.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillet {

namespace {

// Indexed by the TOptionsPage value through At, so the order here must follow the enum; the names
// become object names and translation keys, e.g. "PageHexEditor".
constexpr std::array<const char*, kOptionsPageCount> kPageNames{"Environment",
    "CodeEditor",
    "Display",
    "ColorsAndFont",
    "HexEditor",
    "SyntaxDefinition",
    "FileAssociations",
    "UserActions"};
// English captions in the same enum order, used as translation defaults and by PageCaption.
constexpr std::array<const char*, kOptionsPageCount> kPageCaptions{"Environment",
    "Code Editor",
    "Display",
    "Colors and Font",
    "Hex Editor",
    "Syntax Definition",
    "File Associations",
    "User Actions"};

// The order in which pages store their settings.
constexpr std::array<TOptionsPage, kOptionsPageCount> kStoreOrder{TOptionsPage::CodeEditor,
    TOptionsPage::HexEditor,
    TOptionsPage::Display,
    TOptionsPage::ColorsAndFont,
    TOptionsPage::SyntaxDefinition,
    TOptionsPage::FileAssociations,
    TOptionsPage::UserActions,
    TOptionsPage::Environment};

// Turns a page into its index in the per-page arrays.
std::size_t At(TOptionsPage page)
{
    return static_cast<std::size_t>(page);
}

// The store the dialog reads and writes: the context's own store when one is given, else
// Settings().
TSettingsStore& StoreOf(const TOptionsContext& context)
{
    return context.store != nullptr ? *context.store : Settings();
}

} // namespace

QString TOptionsForm::PageCaption(TOptionsPage page)
{
    return QString::fromLatin1(kPageCaptions[At(page)]);
}

TOptionsForm::TOptionsForm(TOptionsContext context, TOptionsPage first, QWidget* parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_store(StoreOf(m_context))
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("OptionsTree"));
    m_tree->setHeaderHidden(true);
    // The tree is at least as wide as its longest caption plus 60 pixels, and at most twice that
    // caption's width.
    m_tree->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Syntax Definition")) + 60);
    m_tree->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Syntax Definition")) * 2);
    QTreeWidgetItem* codeEditor = nullptr;
    // Items are created in enum order; Display and Colors and Font become children of the Code
    // Editor item, which works only because CodeEditor precedes both in the enum and has set
    // codeEditor by then. Each item keeps its page index in Qt::UserRole for the tree signal.
    for (int i = 0; i < kOptionsPageCount; ++i) {
        const auto page = static_cast<TOptionsPage>(i);
        const bool below = page == TOptionsPage::Display || page == TOptionsPage::ColorsAndFont;
        auto* item = below ? new QTreeWidgetItem(codeEditor) : new QTreeWidgetItem(m_tree);
        item->setText(0, Tr(std::string("Page") + kPageNames[At(page)], kPageCaptions[At(page)]));
        item->setData(0, Qt::UserRole, i);
        m_items[At(page)] = item;
        if (page == TOptionsPage::CodeEditor) {
            codeEditor = item;
        }
    }
    m_tree->expandAll();

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("OptionsTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m_title->setFont(titleFont);
    m_title->setFrameShape(QFrame::StyledPanel);
    m_title->setMargin(4);
    m_stack = new QStackedWidget(this);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("OptionsOK"));
    m_ok->setText(QStringLiteral("OK"));
    m_apply = buttons->addButton(QDialogButtonBox::Apply);
    m_apply->setObjectName(QStringLiteral("OptionsApply"));
    m_apply->setText(QStringLiteral("Apply"));
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("OptionsCancel"));
    m_cancel->setText(QStringLiteral("Cancel"));

    auto* right = new QVBoxLayout;
    right->addWidget(m_title);
    right->addWidget(m_stack, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    // Selecting a tree item shows its page; a null current item is ignored.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item != nullptr) {
            ShowPage(static_cast<TOptionsPage>(item->data(0, Qt::UserRole).toInt()));
        }
    });
    // OK closes only when everything was stored; on a failure the dialog stays open with the
    // message shown. Apply runs the same path without closing.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (ApplyChanges()) {
            accept();
        }
    });
    connect(m_apply, &QPushButton::clicked, this, &TOptionsForm::ApplyChanges);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    nactiResource(this);
    // Builds and shows the first page, which also selects its tree item; the dialog is then sized
    // to at least 760 by 560.
    ShowPage(first);
    resize(sizeHint().expandedTo(QSize(760, 560)));
}

// The page's settings as the program uses them now: the stored values with
// what this run changed without storing laid over them.
std::unique_ptr<TSettingsStore> TOptionsForm::RunningValues(TOptionsPage page) const
{
    // A fresh store with an empty path and m_store's Form(), filled with this page's option
    // definitions only, each read from m_store or its default. The main form's running options are
    // then written over them, all of them and not only this page's.
    auto running = std::make_unique<TSettingsStore>(std::filesystem::path{}, m_store.Form());
    for (const TOptionDef& def : OptionDefs()) {
        if (def.page == page) {
            running->WriteString(def.section, def.key, m_store.ReadString(def.section, def.key, def.defaultValue));
        }
    }
    if (m_context.mainForm != nullptr) {
        for (const auto& [section, key, value] : m_context.mainForm->RunningOptions()) {
            running->WriteString(section, key, value);
        }
    }
    return running;
}

// Catalog-driven pages get a snapshot from RunningValues; the others read straight from the store
// or the context. An enum value not listed yields nullptr.
TOptionsPageWidget* TOptionsForm::BuildPage(TOptionsPage page)
{
    switch (page) {
    case TOptionsPage::Environment:
    case TOptionsPage::CodeEditor:
    case TOptionsPage::Display:
    case TOptionsPage::HexEditor:
        return new TOptionsCatalogPage(page, *RunningValues(page), m_stack);
    case TOptionsPage::ColorsAndFont:
        return new TOptionsColorsPage(m_context.textStyles, m_store, m_stack);
    case TOptionsPage::SyntaxDefinition:
        return new TOptionsSyntaxPage(m_context, m_stack);
    case TOptionsPage::FileAssociations:
        return new TOptionsAssociationsPage(m_context, m_stack);
    case TOptionsPage::UserActions:
        return new TOptionsUserActionsPage(m_store, m_stack);
    }
    return nullptr;
}

void TOptionsForm::ShowPage(TOptionsPage page)
{
    // A reference into m_pages, so the built page is recorded in place; the wait cursor covers
    // only the first build.
    TOptionsPageWidget*& built = m_pages[At(page)];
    if (built == nullptr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        built = BuildPage(page);
        built->setObjectName(QStringLiteral("Page") + QString::fromLatin1(kPageNames[At(page)]));
        nactiResource(built);
        m_stack->addWidget(built);
        QApplication::restoreOverrideCursor();
    }
    m_current = page;
    m_stack->setCurrentWidget(built);
    m_title->setText(m_items[At(page)]->text(0));
    // setCurrentItem fires currentItemChanged, which calls ShowPage again; this check ends that
    // repeat after one round, and calls coming from the tree signal skip it since their item is
    // already current.
    if (m_tree->currentItem() != m_items[At(page)]) {
        m_tree->setCurrentItem(m_items[At(page)]);
    }
}

bool TOptionsForm::Validate()
{
    // Pages not built keep their valid stored values.
    TOptionsInput input;
    // Starting values for the typed fields; each built page then gets to fill the input through
    // FillInput before ValidateOptions checks it as a whole.
    input.blockIndent = "1";
    input.tabStops = "9,17";
    input.tabSize = "8";
    input.marginPosition = "80";
    input.gutterWidth = "20";
    input.fontSize = "10";
    for (TOptionsPageWidget* page : m_pages) {
        if (page != nullptr) {
            page->FillInput(input);
        }
    }
    // Two stages: ValidateOptions over the combined input first, and only when it passes, each
    // built page's CheckBeforeStore in enum order; the first page returning a message is shown and
    // ends the check.
    const std::optional<TOptionsFailure> failure = ValidateOptions(input);
    if (!failure) {
        for (int i = 0; i < kOptionsPageCount; ++i) {
            if (TOptionsPageWidget* page = m_pages[static_cast<std::size_t>(i)]) {
                if (const std::optional<QString> message = page->CheckBeforeStore()) {
                    ShowMessage(this, QMessageBox::Critical, *message);
                    ShowPage(static_cast<TOptionsPage>(i));
                    return false;
                }
            }
        }
        return true;
    }
    // The argument is formatted as an integer when the default message holds %d, so an argument
    // "0" becomes TFormatArg(0), and as a string otherwise; with no argument the plain message is
    // used.
    const std::string message = failure->argument.empty()
        ? LangStr(failure->messageKey, failure->messageDefault)
        : LangFormat(failure->messageKey,
            failure->messageDefault,
            {failure->messageDefault.find("%d") != std::string::npos ? TFormatArg(std::stoll(failure->argument))
                                                                     : TFormatArg(failure->argument)});
    ShowMessage(this, QMessageBox::Critical, FromUtf8(message));
    // ShowPage builds the failing page when needed, so Page below is not null; the field, when
    // found, may be reset to resetTo and is then selected and focused.
    ShowPage(failure->page);
    if (QLineEdit* field = Page(failure->page)->Field(failure->field)) {
        if (!failure->resetTo.empty()) {
            field->setText(FromUtf8(failure->resetTo));
        }
        field->selectAll();
        field->setFocus();
    }
    return false;
}

bool TOptionsForm::StorePages(QString& error)
{
    // A page that fails (an unwritable file) does not keep the later pages
    // from storing; its message is the one shown.
    TSettingsBatch batch(m_store);
    // Only built pages store. ok turns false at the first failure and stays so, which keeps error
    // holding the first failing page's reason.
    bool ok = true;
    for (TOptionsPage page : kStoreOrder) {
        QString reason;
        if (TOptionsPageWidget* built = Page(page); built != nullptr && !built->Store(m_store, reason)) {
            if (ok) {
                error = reason;
            }
            ok = false;
        }
    }
    return ok;
}

bool TOptionsForm::ApplyChanges()
{
    if (!Validate()) {
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool pagesStored = StorePages(error);
    // Flush is called even when a page failed, being the left operand; the result is false if
    // either step failed.
    const bool stored = m_store.Flush() && pagesStored;
    // Runs whether or not storing succeeded, so the program follows whatever reached the store.
    ApplyToProgram();
    QApplication::restoreOverrideCursor();
    if (!stored) {
        // An empty error means only the flush failed, so the store's own last error is shown.
        ShowMessage(this, QMessageBox::Critical, error.isEmpty() ? FromUtf8(m_store.LastError()) : error);
    }
    return stored;
}

void TOptionsForm::ApplyToProgram()
{
    // Each callback runs only when its page was built and the context supplies the callback.
    if (Page(TOptionsPage::SyntaxDefinition) != nullptr && m_context.onSyntaxDefinitionsChanged) {
        m_context.onSyntaxDefinitionsChanged();
    }
    if (Page(TOptionsPage::UserActions) != nullptr && m_context.onUserActionsChanged) {
        m_context.onUserActionsChanged();
    }
    TQuilletMainForm* main = m_context.mainForm;
    if (main != nullptr && Page(TOptionsPage::Environment) != nullptr) {
        const TGlobalOptions options = ReadGlobalOptions(m_store);
        // The language is switched only when the stored one differs from the translator's current
        // language.
        if (options.language != Translator().CurrentLanguage()) {
            main->UpdateLanguage(options.language);
        }
    }
    // Every open document: binary windows take the hex settings, text
    // windows the editor settings and styles on both views.
    if (main != nullptr) {
        const THexOptions hex = ReadHexOptions(m_store);
        // Only subwindows implementing IHexSettingsTarget take the hex options; the rest are
        // skipped.
        for (QMdiSubWindow* window : main->MdiArea()->subWindowList()) {
            if (auto* target = dynamic_cast<IHexSettingsTarget*>(window)) {
                target->ApplyHexOptions(hex);
            }
        }
    }
    if (m_context.documents != nullptr) {
        m_context.documents->ApplyEditorSettings();
    }
    if (main != nullptr) {
        // Global options are read again from the store and applied last, after the documents.
        main->ApplyGlobalOptions(ReadGlobalOptions(m_store));
    }
}

void ShowOptionsDialog(const TOptionsContext& context, TOptionsPage first)
{
    {
        // The inner scope destroys the dialog before ApplyEscToExit runs on the main form.
        TOptionsForm form(context, first, context.mainForm);
        form.exec();
    }
    if (context.mainForm != nullptr) {
        context.mainForm->ApplyEscToExit();
    }
}

} // namespace quillet
