/*
 * Paints the icon from vector shapes, once for each of four sizes, so that small and large uses
 * get a pixmap drawn for them rather than a rescaled one.
 */
#include "frontends/desktop/window_icon.h"

#include <QPainter>
#include <QPixmap>

namespace desktop {

namespace {

// Two machines joined by a cable, on a rounded square.
QPixmap Drawn(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Coordinates below are on a 32 by 32 grid; at size 16 the factor is 0.5, so the 2-unit cable is
  // 1 pixel wide.
  painter.scale(size / 32.0, size / 32.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x5f, 0x9f));
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(5, 7, 9, 7));
  painter.drawRect(QRectF(18, 18, 9, 7));
  painter.setPen(QPen(Qt::white, 2));
  painter.drawLine(QPointF(9.5, 14), QPointF(9.5, 21.5));
  painter.drawLine(QPointF(9.5, 21.5), QPointF(18, 21.5));
  return pixmap;
}

}  // namespace

QIcon KadeIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(Drawn(size));
  return icon;
}

}  // namespace desktop
