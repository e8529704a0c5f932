/*
 * Backs the primary selection with Qt's clipboard in Selection mode. An offer installs mime data
 * whose plain text is computed from the provider on first read and then cached. Reading converts
 * the current selection's text back to 8-bit text. Both conversions use the functions given to the
 * constructor when set, and Latin-1 otherwise.
 */
#include "platform/qt/QtPrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillet {

namespace {

// Text made only when asked for, then kept.
class TLazyTextData : public QMimeData {
public:
    explicit TLazyTextData(std::function<QString()> provide)
        : m_provide(std::move(provide))
    {
    }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        (void)type;
        if (mimeType != QLatin1String("text/plain")) {
            return {};
        }
        // The provider runs at most once per offer; later reads, including this program's own
        // Text(), get the cached string.
        if (!m_text) {
            m_text = m_provide ? m_provide() : QString();
        }
        return *m_text;
    }

private:
    std::function<QString()> m_provide;
    mutable std::optional<QString> m_text;
};

} // namespace

TQtPrimarySelection::TQtPrimarySelection(TToUnicode toUnicode, TFromUnicode fromUnicode)
    : m_toUnicode(std::move(toUnicode))
    , m_fromUnicode(std::move(fromUnicode))
{
}

bool TQtPrimarySelection::IsSupported()
{
    return QGuiApplication::clipboard()->supportsSelection();
}

void TQtPrimarySelection::Offer(std::function<std::string()> provide)
{
    auto* data = new TLazyTextData([provide = std::move(provide), toUnicode = m_toUnicode] {
        const std::string text = provide();
        return toUnicode ? toUnicode(text) : QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    });
    // QClipboard takes ownership of the mime data and deletes it when it is replaced.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Selection);
}

std::optional<std::string> TQtPrimarySelection::Text() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    // A selection that has no plain text reads as none.
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    const QString text = data->text();
    return m_fromUnicode ? m_fromUnicode(text) : text.toLatin1().toStdString();
}

} // namespace quillet
