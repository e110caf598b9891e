/*
 * Keeps a registry of list descriptions, held by address and looked up by command name, and
 * derives from a description its window configuration and export title.
 */
#include "ListDescription.h"

#include "ListWindow.h"
#include "data/Statement.h"

namespace {
// A function-local static is built on first use, so add() works even from another file's static
// initialiser.
QList<const ListDescription*>& described() {
    static QList<const ListDescription*> lists;
    return lists;
}
} // namespace

QString ListDescription::titleFor(const ListFilter& filter) const {
    if (!exportTitle.contains(QLatin1String("%1"))) return exportTitle;
    return exportTitle.arg(db::dateText(filter.first), db::dateText(filter.last));
}

ListWindowConfig ListDescription::config() const {
    ListWindowConfig c;
    c.name = window;
    c.columns = columns;
    return c;
}

namespace Lists {

void add(const ListDescription& description) {
    for (const ListDescription*& d : described())
        if (d->window == description.window) {
            // A second description for the same window takes the first one's place, so the order
            // of all() stays as it was.
            d = &description;
            return;
        }
    described() << &description;
}

const ListDescription* find(const QString& command) {
    for (const ListDescription* d : std::as_const(described()))
        if (!command.isEmpty() && d->command == command) return d;
    return nullptr;
}

QList<const ListDescription*> all() {
    QList<const ListDescription*> named;
    for (const ListDescription* d : std::as_const(described()))
        if (!d->command.isEmpty()) named << d;
    return named;
}

} // namespace Lists
