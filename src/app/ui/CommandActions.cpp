/*
 * Builds one QAction for each entry of the command table, adds it to the owner widget and links it
 * to the command registry, then keeps each action's enabled, visible, checked and caption state in
 * step with what the registry reports. Triggering an action runs the registry's command, reports
 * any exception as a fault, and then asks for a refresh. Refreshes are batched by a zero-interval
 * single-shot timer, which is fed by an application-wide event filter and by the aboutToShow
 * signal of watched menus. UpdateAll also sets the enabled state of registered submenus.
 * ShortcutFromText turns the table's "Ctrl+Shift+X" text into key sequences, and CommandIcon picks
 * a theme icon and falls back to the bundled SVG.
 */
#include "app/ui/CommandActions.h"

#include "app/ui/FaultGuard.h"
#include "app/ui/ShellUi.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

// The icons live in the application library's resources; a static library's
// resources are only registered when asked for by name.
static void InitShellResources()
{
    // Qt requires Q_INIT_RESOURCE to be used outside any namespace, so it is wrapped here before
    // namespace quillet and called from the constructor before any icon is loaded.
    Q_INIT_RESOURCE(quillet);
}

namespace quillet {

namespace {

// Key names of the table that Qt spells differently or not at all.
std::optional<QKeyCombination> SpecialKey(const QString& key)
{
    if (key == QLatin1String("Num -")) {
        return QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus);
    }
    if (key == QLatin1String("Num *")) {
        return QKeyCombination(Qt::KeypadModifier, Qt::Key_Asterisk);
    }
    if (key == QLatin1String("Num Lock")) {
        return QKeyCombination(Qt::Key_NumLock);
    }
    if (key == QLatin1String("Enter")) {
        return QKeyCombination(Qt::Key_Return);
    }
    if (key == QLatin1String("Del")) {
        return QKeyCombination(Qt::Key_Delete);
    }
    // Any other key name gives nullopt, so the caller falls back to QKeySequence's portable-text
    // parser.
    return std::nullopt;
}

} // namespace

// Every part before the last must be Ctrl, Shift or Alt, and the last part names the key.
// "Ctrl+Shift+F5" gives Ctrl|Shift with F5. An empty text, or any other word in a modifier
// position, gives an empty sequence, which means no shortcut.
QKeySequence ShortcutFromText(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    // "Ctrl++" splits into "Ctrl", "" and "", so its empty middle part is rejected as a modifier
    // and no shortcut results.
    const QStringList parts =
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).split(QLatin1Char('+'));
    Qt::KeyboardModifiers modifiers;
    // i + 1 < size stops before the last part, because that part is the key.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String("Ctrl")) {
            modifiers |= Qt::ControlModifier;
        } else if (part == QLatin1String("Shift")) {
            modifiers |= Qt::ShiftModifier;
        } else if (part == QLatin1String("Alt")) {
            modifiers |= Qt::AltModifier;
        } else {
            return {};
        }
    }
    std::optional<QKeyCombination> key = SpecialKey(parts.last());
    if (!key) {
        const QKeySequence single = QKeySequence::fromString(parts.last(), QKeySequence::PortableText);
        // A key part that the parser reads as zero keys or as several keys gives no shortcut.
        if (single.count() != 1) {
            return {};
        }
        key = single[0];
    }
    // Modifiers from the text are OR-ed with any modifier carried by the key itself. For example,
    // "Ctrl+Num *" becomes Ctrl|Keypad with Key_Asterisk.
    return QKeySequence(QKeyCombination(modifiers | key->keyboardModifiers(), key->key()));
}

// A command with no image gets a null icon. The bundled ":/icons/<image>.svg" is used alone, or as
// the fallback when the desktop theme has no icon of the given theme name.
QIcon CommandIcon(const TCommandInfo& info)
{
    if (info.image.empty()) {
        return {};
    }
    const QIcon own(QStringLiteral(":/icons/%1.svg")
                        .arg(QString::fromLatin1(info.image.data(), static_cast<qsizetype>(info.image.size()))));
    if (info.themeIcon.empty()) {
        return own;
    }
    return QIcon::fromTheme(
        QString::fromLatin1(info.themeIcon.data(), static_cast<qsizetype>(info.themeIcon.size())), own);
}

// Actions are parented to the owner and added to it, so their window shortcuts work there. Every
// action starts disabled, and only UpdateAll enables it.
TCommandActions::TCommandActions(QWidget* owner, TCommandRegistry& registry)
    : QObject(owner)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("CommandActions"));
    InitShellResources();
    // With a zero interval the timer fires once the event loop has handled pending events, so a
    // burst of events causes a single UpdateAll.
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, &TCommandActions::UpdateAll);

    for (const TCommandInfo& info : CommandTable()) {
        const QString name = QString::fromLatin1(info.name.data(), static_cast<qsizetype>(info.name.size()));
        auto* action = new QAction(FromUtf8(info.caption), owner);
        action->setObjectName(name);
        if (!info.hint.empty()) {
            SetCommandHint(action, FromUtf8(info.hint));
        }
        action->setShortcut(ShortcutFromText(info.shortcut));
        if (info.name == "ViewSwitch") {
            // Both Enter keys: the main one and the keypad's.
            action->setShortcuts({ShortcutFromText(info.shortcut),
                QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))});
        }
        action->setShortcutContext(Qt::WindowShortcut);
        action->setIcon(CommandIcon(info));
        action->setCheckable(info.Has(kCommandCheckable));
        action->setEnabled(false);
        // Commands flagged hidden-until-bound start invisible. UpdateAll later applies whatever
        // visibility the registry reports.
        action->setVisible(!info.Has(kCommandHiddenUntilBound));
        // These roles let Qt place Exit, About and Preferences where the platform expects them.
        // Every other action gets NoRole, so Qt's text-based guessing does not move it.
        if (info.name == "FileExit") {
            action->setMenuRole(QAction::QuitRole);
        } else if (info.name == "HelpAbout") {
            action->setMenuRole(QAction::AboutRole);
        } else if (info.name == "ConfigureOptions") {
            action->setMenuRole(QAction::PreferencesRole);
        } else {
            action->setMenuRole(QAction::NoRole);
        }
        owner->addAction(action);
        const std::string_view key = info.name;
        // The fault message uses the action's current caption with '&' mnemonics removed, so a
        // caption changed by Apply is what the user sees.
        connect(action, &QAction::triggered, this, [this, key, action] {
            try {
                m_registry.Execute(key);
            } catch (...) {
                ReportUnhandledFault(
                    Tr("FaultCommand", "The command \"%1\"").arg(action->text().remove(QLatin1Char('&'))),
                    std::current_exception());
            }
            // This runs after both success and failure, because a command can change the state of
            // other commands.
            ScheduleUpdate();
        });
        m_actions.push_back(action);
        // The name is kept as the map key so that Action() can find the action by command name.
        m_byName.emplace(key, action);
    }
    // The filter watches the whole application, so events in any window schedule an update. The
    // destructor removes it again.
    qApp->installEventFilter(this);
}

TCommandActions::~TCommandActions()
{
    qApp->removeEventFilter(this);
}

// Returns nullptr for a name that is not in the table.
QAction* TCommandActions::Action(std::string_view name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

// A header that the command table does not know is ignored, and its menu is not watched.
void TCommandActions::AddSubmenu(std::string_view header, QMenu* menu)
{
    if (const TCommandInfo* info = FindCommandInfo(header)) {
        m_submenus.emplace_back(info->name, menu);
        WatchMenu(menu);
    }
}

void TCommandActions::WatchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &TCommandActions::UpdateAll);
}

// Each property is set only when it differs, so a refresh pass does not emit change signals for
// unchanged actions. An empty caption keeps the action's current text.
void TCommandActions::Apply(QAction* action, const TCommandState& state)
{
    if (action->isEnabled() != state.enabled) {
        action->setEnabled(state.enabled);
    }
    if (action->isVisible() != state.visible) {
        action->setVisible(state.visible);
    }
    // The checked state is applied only to checkable actions.
    if (action->isCheckable() && action->isChecked() != state.checked) {
        action->setChecked(state.checked);
    }
    if (!state.caption.empty()) {
        const QString caption = QString::fromStdString(state.caption);
        if (action->text() != caption) {
            action->setText(caption);
        }
    }
}

void TCommandActions::UpdateAll()
{
    for (QAction* action : m_actions) {
        TCommandState state;
        try {
            state = m_registry.State(action->objectName().toStdString());
        } catch (...) {
            state = {}; // a command whose state cannot be had is offered disabled
        }
        Apply(action, state);
    }
    // A submenu that has already been destroyed is skipped.
    for (const auto& [header, menu] : m_submenus) {
        if (menu.isNull()) {
            continue;
        }
        bool enabled = false;
        // For a bound header, the registry's state decides both enabled and visible. For an
        // unbound header, the submenu is enabled when at least one entry is visible, enabled and
        // not a separator, and its visibility is left unchanged.
        if (m_registry.IsBound(header)) {
            const TCommandState state = m_registry.State(header);
            enabled = state.enabled;
            menu->menuAction()->setVisible(state.visible);
        } else {
            for (QAction* entry : menu->actions()) {
                if (!entry->isSeparator() && entry->isVisible() && entry->isEnabled()) {
                    enabled = true;
                    break;
                }
            }
        }
        menu->menuAction()->setEnabled(enabled);
    }
}

void TCommandActions::ScheduleUpdate()
{
    // A pending timer is not restarted, so a stream of events does not keep postponing the update.
    if (!m_idle->isActive()) {
        m_idle->start();
    }
}

bool TCommandActions::eventFilter(QObject* watched, QEvent* event)
{
    // Input and focus changes are what can change a command's state; the
    // pass runs once the events they cause have been handled.
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Shortcut:
    case QEvent::Drop:
        ScheduleUpdate();
        break;
    default:
        break;
    }
    // The filter only observes and never consumes an event.
    return QObject::eventFilter(watched, event);
}

} // namespace quillet
