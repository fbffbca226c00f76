// SPDX-License-Identifier: GPL-3.0-or-later
// A view the mouse draws on rather than pans: what the drawings of the viewer (the region of
// interest, the corrections by hand) switch on as they start and off as they end.
#pragma once

#include <QGraphicsView>

inline void startDrawingOn(QGraphicsView* view)
{
    view->setDragMode(QGraphicsView::NoDrag);
    view->viewport()->setCursor(Qt::CrossCursor);
    view->setFocus();
}

inline void endDrawingOn(QGraphicsView* view)
{
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    view->viewport()->unsetCursor();
}
