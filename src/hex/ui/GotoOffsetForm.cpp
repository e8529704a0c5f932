/*
 * Dialog that asks for an offset in the base used by the current offset display: hexadecimal and
 * octal keep their base, and every other display is entered in decimal. The label and the accepted
 * digit pattern follow that base. accept parses the text, keeps the dialog open with a message on
 * failure, and stores the offset on success. The static Ask runs the dialog modally and returns no
 * value when the dialog is not accepted.
 */
#include "hex/ui/GotoOffsetForm.h"

#include "core/Translations.h"
#include "text/ui/FindForm.h"

#include <QLineEdit>

namespace quillet {

namespace {

// Hexadecimal and octal keep their base; decimal and none enter decimal.
TOffsetDisplay EntryBase(TOffsetDisplay display)
{
    return display == odHex || display == odOctal ? display : odDec;
}

QString BaseLabel(TOffsetDisplay base)
{
    // The base name serves as both the translation key and its fallback text.
    const char* key = base == odHex ? "Hex" : base == odOctal ? "Octal" : "Dec";
    return QString::fromStdString(LangFormat("OffsetLabel", "Adress (%s)", {LangStr(key, key)}));
}

QString BaseDigits(TOffsetDisplay base)
{
    // Limits the characters the field accepts to the digits of the chosen base.
    return base == odHex  ? QStringLiteral("[0-9a-fA-F]*")
        : base == odOctal ? QStringLiteral("[0-7]*")
                          : QStringLiteral("[0-9]*");
}

} // namespace

TGotoOffsetForm::TGotoOffsetForm(TOffsetDisplay display, QWidget* parent)
    : TNumberEntryForm(
        "OffsetLabel", BaseLabel(EntryBase(display)), "OffsetEdit", BaseDigits(EntryBase(display)), 24, parent)
    , m_base(EntryBase(display))
{
    setObjectName(QStringLiteral("GotoOffsetForm"));
    setWindowTitle(DialogText("GotoOffsetForm", "Go to Offset"));
}

TGotoOffsetForm::~TGotoOffsetForm() = default;

void TGotoOffsetForm::accept()
{
    const QString text = m_edit->text();
    // Empty input leaves the dialog open without a message.
    if (text.isEmpty()) {
        return;
    }
    const std::optional<std::int64_t> value = ParseOffset(text.toStdString(), m_base);
    // The message is chosen by base, so for example in hexadecimal mode the key is NotHex.
    if (!value) {
        const char* key = m_base == odHex ? "NotHex" : m_base == odOctal ? "NotOctal" : "NotInteger";
        const char* english = m_base == odHex ? "\"%s\" is not a valid hex value."
            : m_base == odOctal               ? "\"%s\" is not a valid octal value."
                                              : "\"%s\" is not a valid integer value.";
        RefuseEntry(QString::fromStdString(LangFormat(key, english, {text.toStdString()})));
        return;
    }
    m_offset = *value;
    QDialog::accept();
}

std::optional<std::int64_t> TGotoOffsetForm::Ask(QWidget* parent, TOffsetDisplay display)
{
    // The dialog is modal and lives on the stack, so the result is read before it is destroyed.
    TGotoOffsetForm form(display, parent);
    if (form.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return form.Offset();
}

} // namespace quillet
