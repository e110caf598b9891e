#pragma once
// Painting as a person sees it, shared by the benchmarks of list windows.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>

namespace bench {

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// A list painted as a person sees it after a step: the pending events
// handled, which paints the list once; painted now if they did not.
// BENCH_PAINTS in the environment prints the number of paintings.
inline void painted(QAbstractScrollArea* list) {
    PaintCounter paints;
    list->viewport()->installEventFilter(&paints);
    QApplication::processEvents();
    if (paints.count == 0) list->viewport()->repaint();
    list->viewport()->removeEventFilter(&paints);
    if (qEnvironmentVariableIsSet("BENCH_PAINTS")) std::printf("(%d paints)\n", paints.count);
}

} // namespace bench
