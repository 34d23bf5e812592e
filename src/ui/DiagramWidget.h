#pragma once
// The widget of one diagram screen. It keeps an image of the screen's cells at one pixel per
// tile pixel and shows it stretched by its scale: the zoom the window chose, else the scale S of
// the screen's pixel density. Flush takes the diagram's redraw requests and repaints just those
// cells in the image; the widget then shows the changed rectangles. Presses and clicks are
// reported by cell, at every scale; what they mean is the main window's business.

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/diagram/TvGleisplan.h"

class QMenu;

namespace xolvan {

class CellCanvas;

// One canvas serves every diagram of the program (its glyph cache is shared).
std::shared_ptr<CellCanvas> MakeCellCanvas();

class DiagramWidget : public QWidget {
 public:
  DiagramWidget(TvGleisplan& plan, std::shared_ptr<CellCanvas> canvas, QWidget* parent = nullptr);

  TvGleisplan& Plan() const { return plan_; }
  // Tile pixels to widget pixels.
  double Scale() const { return scale_; }
  // The scale the window chose, or none for the scale of the pixel density.
  void SetZoom(std::optional<double> scale);
  // The size the image of the cells has at scale 1.
  QSize ImageSize() const { return image_.size(); }
  const QImage& Image() const { return image_; }

  // Paints the cells the diagram asked to redraw (all of them after a full-repaint request).
  void Flush();
  // Paints every cell again.
  void RenderAll();

  // Any button pressed on cell (x, y); afterwards the right button opens `Popup`.
  std::function<void(std::int32_t x, std::int32_t y)> OnPress;
  // A click of the left button (each click of a double click counts).
  std::function<void()> OnClick;
  QMenu* Popup = nullptr;
  // The tooltip of cell (x, y); none when it returns an empty text.
  std::function<QString(std::int32_t x, std::int32_t y)> TipText;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void FitSize();
  void PaintCell(std::int32_t x, std::int32_t y);

  TvGleisplan& plan_;
  std::shared_ptr<CellCanvas> canvas_;
  std::optional<double> zoom_;
  double scale_ = 1;
  QImage image_;
  // Per cell: the primary frame, secondary frame and border edges of its last picture.
  std::vector<std::array<std::uint8_t, 3>> frames_;
  bool anyFrames_ = false;
};

}  // namespace xolvan
