#include "Widgets.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            auto* le = static_cast<QLineEdit*>(o);
            // After the mouse press that gave the focus has placed the cursor.
            QTimer::singleShot(0, le, [le] { le->selectAll(); });
        }
        return false;
    }
};
} // namespace

void selectAllOnFocus(QLineEdit* edit) { edit->installEventFilter(new SelectAllFilter(edit)); }
