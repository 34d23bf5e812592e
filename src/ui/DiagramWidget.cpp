/*
 * Keeps an image of the diagram's cells at one pixel per tile pixel, plus the frame edge bits of
 * each cell, and shows the dirty part of that image stretched to the widget's scale. FitSize
 * recomputes the scale and the fixed widget size; when the cell grid changes size it rebuilds the
 * image and the frame table and asks the plan to repaint everything. Flush then drains the plan's
 * redraw requests through PaintCell and invalidates the touched widget rectangles. paintEvent
 * copies the dirty cells from the image and draws frame edges over them. Mouse and tooltip events
 * are turned into cell coordinates and handed to the callbacks the owner sets.
 */
#include "ui/DiagramWidget.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "ui/CellCanvas.h"
#include "ui/Zoom.h"

namespace xolvan {

// Each call makes a new canvas; sharing comes from handing the same pointer to every widget.
std::shared_ptr<CellCanvas> MakeCellCanvas() {
  return std::make_shared<CellCanvas>();
}

DiagramWidget::DiagramWidget(TvGleisplan& plan, std::shared_ptr<CellCanvas> canvas, QWidget* parent)
    : QWidget(parent), plan_(plan), canvas_(std::move(canvas)) {
  // Qt does not erase the background before paintEvent, so paintEvent has to cover the area it is
  // asked to paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // FitSize runs before RenderAll so that the image and the frame table exist at the plan's size
  // before any cell is painted into them.
  FitSize();
  RenderAll();
}

void DiagramWidget::SetZoom(std::optional<double> scale) {
  // An empty optional returns to the density scale; since every pixel moves on a scale change, the
  // whole widget is repainted.
  zoom_ = scale;
  FitSize();
  update();
}

void DiagramWidget::FitSize() {
  // A chosen zoom wins; otherwise the scale comes from the horizontal logical DPI.
  scale_ = zoom_.value_or(ScaleFromDpi(logicalDpiX()));
  // At scale 1 the rectangle sizes the image; scaled, it sizes the widget, which is fixed so that
  // layouts cannot stretch it.
  const PixelRect pixels = ControlRect(plan_, 1);
  const PixelRect size = ScaledRect(pixels, scale_);
  if (width() != size.Width || height() != size.Height) setFixedSize(size.Width, size.Height);
  // The image is never smaller than 1 × 1, so an empty grid still compares against a real image
  // size; a mismatch means the grid changed and the image is rebuilt.
  if (image_.width() != std::max(pixels.Width, 1) ||
      image_.height() != std::max(pixels.Height, 1)) {
    image_ = CellCanvas::MakeImage(plan_);
    // One entry per cell, row-major with MaxX()+1 columns, all cleared: MaxX 39 and MaxY 24 give
    // 40 × 25 = 1000 entries, and a negative MaxY gives none.
    frames_.assign(static_cast<std::size_t>(plan_.MaxX() + 1) *
                       static_cast<std::size_t>(std::max(plan_.MaxY() + 1, 0)),
                   {});
    // A new image holds nothing yet, so the plan is asked to repaint every cell.
    plan_.RepaintAll();
  }
}

void DiagramWidget::PaintCell(std::int32_t x, std::int32_t y) {
  const std::optional<CellPicture> picture = DrawCell(plan_, x, y);
  // Without a picture, the cell keeps its last pixels and frame bits.
  if (!picture) return;
  canvas_->Paint(image_, x, y, *picture);
  // Same row-major index as in FitSize: x + y × (MaxX()+1).
  auto& frames = frames_[static_cast<std::size_t>(x) +
                         static_cast<std::size_t>(y) * static_cast<std::size_t>(plan_.MaxX() + 1)];
  frames = {picture->PrimaryFrame, picture->SecondaryFrame, picture->Border};
  // Set by any cell with an edge bit and cleared only in Flush, just before every cell is painted
  // again.
  anyFrames_ = anyFrames_ || frames[0] != 0 || frames[1] != 0 || frames[2] != 0;
}

void DiagramWidget::RenderAll() {
  // RepaintAll only queues the cells; Flush does the painting.
  plan_.RepaintAll();
  Flush();
}

void DiagramWidget::Flush() {
  // Fitting first means a grid that changed size gets its new image before cells are drawn into
  // it.
  FitSize();
  // TakeRedraws calls the lambda for each requested cell and returns whether a full repaint was
  // requested.
  const bool all = plan_.TakeRedraws([this](std::int32_t x, std::int32_t y) {
    PaintCell(x, y);
    // The cell at widget scale, grown by one pixel on each side between whole scales: a cell of W
    // × H widget pixels at (X, Y) is invalidated as (W+2) × (H+2) from (X−1, Y−1).
    const PixelRect r = ScaledRect(CellRect(x, y, 1), scale_);
    // Between whole scales the pixels on a cell's edges blend it with its neighbours.
    const int blend = WholeScale(scale_) ? 0 : 1;
    update(r.X - blend, r.Y - blend, r.Width + 2 * blend, r.Height + 2 * blend);
  });
  // After a full-repaint request, the frame flag is reset and every cell is painted row by row,
  // then the whole widget is invalidated.
  if (!all) return;
  anyFrames_ = false;
  for (std::int32_t y = 0; y <= plan_.MaxY(); ++y) {
    for (std::int32_t x = 0; x <= plan_.MaxX(); ++x) PaintCell(x, y);
  }
  update();
}

void DiagramWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  CellRange cells;
  // The dirty area becomes an inclusive cell range clamped to the grid; QRect::right and bottom
  // are the last dirty pixels, so the last cell is the one that holds them.
  cells.FirstColumn = std::max(TileAtPixel(area.left(), kTileWidth, scale_), 0);
  cells.FirstRow = std::max(TileAtPixel(area.top(), kTileHeight, scale_), 0);
  cells.LastColumn = std::min(TileAtPixel(area.right(), kTileWidth, scale_), plan_.MaxX());
  cells.LastRow = std::min(TileAtPixel(area.bottom(), kTileHeight, scale_), plan_.MaxY());
  // An area lying wholly outside the grid draws nothing.
  if (cells.Empty()) return;
  const bool whole = WholeScale(scale_);
  // Between whole scales the cells around the area take part in the blending at its edges.
  const int blend = whole ? 0 : 1;
  // The source rectangle in image pixels spans the cell range, widened by one cell on each side
  // between whole scales and clamped to the grid.
  const PixelRect first =
      CellRect(std::max(cells.FirstColumn - blend, 0), std::max(cells.FirstRow - blend, 0), 1);
  const PixelRect last = CellRect(std::min(cells.LastColumn + blend, plan_.MaxX()),
                                  std::min(cells.LastRow + blend, plan_.MaxY()), 1);
  const QRect source(first.X, first.Y, last.X + last.Width - first.X,
                     last.Y + last.Height - first.Y);
  // At a whole scale S the source maps to exactly S times its rectangle: S = 2 turns a 16 × 16
  // source at (8, 16) into a 32 × 32 target at (16, 32).
  if (whole) {
    // Nearest-neighbour stretching keeps every tile pixel a sharp S × S block.
    const int s = static_cast<int>(std::lround(scale_));
    const QRect target(source.x() * s, source.y() * s, source.width() * s, source.height() * s);
    painter.drawImage(target, image_, source);
  } else {
    // Blown up by the next whole scale first, the pixels stay sharp blocks; the smooth step down
    // to the scale only softens the one pixel on each block's edge, so the text stays crisp.
    const int up = static_cast<int>(std::ceil(scale_));
    const QImage blocks = image_.copy(source).scaled(source.size() * up, Qt::IgnoreAspectRatio,
                                                     Qt::FastTransformation);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(source.x() * scale_, source.y() * scale_, source.width() * scale_,
                             source.height() * scale_),
                      blocks);
  }
  // Frame edges are looked at only when some cell has set an edge bit since the last full repaint.
  if (!anyFrames_) return;

  // Index 0 is the primary frame and 1 the secondary, matching the first two entries of a cell's
  // frames_ entry; entry 2 is the dotted border.
  const QColor colours[2] = {
      QColor(kPrimaryFrameColour.R, kPrimaryFrameColour.G, kPrimaryFrameColour.B),
      QColor(kSecondaryFrameColour.R, kSecondaryFrameColour.G, kSecondaryFrameColour.B)};
  QPen dotted(QColor(kBorderColour.R, kBorderColour.G, kBorderColour.B), 1, Qt::DotLine);
  for (std::int32_t y = cells.FirstRow; y <= cells.LastRow; ++y) {
    for (std::int32_t x = cells.FirstColumn; x <= cells.LastColumn; ++x) {
      const auto& frames =
          frames_[static_cast<std::size_t>(x) +
                  static_cast<std::size_t>(y) * static_cast<std::size_t>(plan_.MaxX() + 1)];
      const PixelRect cell = ScaledRect(CellRect(x, y, 1), scale_);
      // Each edge is checked against all three bit sets: the solid frames are filled first and the
      // dotted border is drawn over them.
      for (std::uint8_t edge : {kLeftEdge, kTopEdge, kRightEdge, kBottomEdge}) {
        for (int kind = 0; kind < 2; ++kind) {
          if ((frames[static_cast<std::size_t>(kind)] & edge) == 0) continue;
          const PixelRect line = EdgeLine(cell, edge);
          painter.fillRect(line.X, line.Y, line.Width, line.Height, colours[kind]);
        }
        if ((frames[2] & edge) != 0) {
          const PixelRect line = EdgeLine(cell, edge);
          painter.setPen(dotted);
          // drawLine includes both end points, hence the −1 on width and height.
          painter.drawLine(line.X, line.Y, line.X + line.Width - 1, line.Y + line.Height - 1);
        }
      }
    }
  }
}

bool DiagramWidget::event(QEvent* event) {
  // Only tooltip events are handled here; every other event goes on to QWidget.
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  // The tooltip is asked for by column and row at the current scale; without a TipText callback
  // the text is empty.
  const QString text =
      TipText ? TipText(ColumnAtPixel(help->pos().x(), scale_), RowAtPixel(help->pos().y(), scale_))
              : QString();
  // An empty text hides any open tooltip and ignores the event; true is returned in both branches.
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, this);
  }
  return true;
}

void DiagramWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // OnPress sees every button and runs before the popup opens, so the owner can act on the pressed
  // cell first; exec blocks until the menu closes.
  if (OnPress) {
    OnPress(TileAtPixel(pos.x(), kTileWidth, scale_), TileAtPixel(pos.y(), kTileHeight, scale_));
  }
  if (event->button() == Qt::RightButton && Popup != nullptr) {
    Popup->exec(event->globalPosition().toPoint());
  }
}

void DiagramWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A left click counts only when the button is released inside the widget, so dragging off before
  // release drops it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      OnClick) {
    OnClick();
  }
}

}  // namespace xolvan
