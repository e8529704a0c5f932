#pragma once

#include <QObject>
#include <QString>

class QStatusBar;

namespace quillet {

// Takes a command's long hint out of a status bar once the pointer has left
// what showed it, a menu has closed, or a key was pressed; the toolkit alone
// leaves it there when the item moves away from under a resting pointer (a
// panel appearing shifts the toolbars) and no leave event follows.
class TStatusHints : public QObject {
    Q_OBJECT
public:
    explicit TStatusHints(QStatusBar& bar);
    ~TStatusHints() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Clear();

    QStatusBar& m_bar;
    QString m_hint; // the last hint the toolkit announced
};

} // namespace quillet
