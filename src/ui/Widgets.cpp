/*
 * Adjusts the focus and Enter behaviour of existing widgets from outside, with an event filter for
 * text fields and a sweep over push buttons.
 */
#include "Widgets.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // After the mouse press that gave the focus has placed the cursor.
            if (auto* le = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, le, [le] { le->selectAll(); });
            if (auto* te = qobject_cast<QPlainTextEdit*>(o))
                QTimer::singleShot(0, te, [te] { te->selectAll(); });
        }
        // The event goes on to the field, which still needs its own focus handling.
        return false;
    }
};
} // namespace

void selectAllOnFocus(QLineEdit* edit) {
    edit->installEventFilter(new SelectAllFilter(edit));
}
void selectAllOnFocus(QPlainTextEdit* edit) {
    edit->installEventFilter(new SelectAllFilter(edit));
}

void noAutoDefaultButtons(QWidget* root) {
    // The search is recursive but finds only buttons that exist now, so call this after building
    // the form.
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}
