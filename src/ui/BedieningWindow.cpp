/*
 * Builds the "Bediening" help window: a fixed HTML part on keys and commands, a legend of diagram
 * tiles, and a table of routes for each start signal. The constructor turns each legend row's
 * tiles into an image and registers it in the browser's document under the row's name. Bijwerken
 * then rebuilds the whole HTML on every call, with img tags that point at those names. With no
 * core, only the fixed part, the legend and a notice are shown.
 */
#include "ui/BedieningWindow.h"

#include <QImage>
#include <QPainter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "client/diagram/xolvTekenen.h"
#include "client/interlocking/RouteAdvice.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

using Tile = std::pair<int, int>;  // column, row of the tile sheet

// One legend line: naam names the image as "tegel:naam" in the document, tiles are the sheet tiles
// drawn side by side, uitleg is the text next to them.
struct LegendRow {
  const char* naam;  // the image's name in the document
  std::initializer_list<Tile> tiles;
  const char* uitleg;
};

// The tiles the diagram shows for each state, as it draws them.
const LegendRow kLegend[] = {
    {"vrij", {{0, 0}, {0, 0}}, "grijs spoor: vrij, geen rijweg"},
    {"rijweg", {{0, 3}, {0, 3}}, "groen spoor: vastgelegd in een ingestelde rijweg"},
    {"bezet", {{0, 2}, {0, 2}}, "geel spoor: bezet door een trein (of gestoord)"},
    {"wissel", {{11, 0}, {12, 0}}, "wissels; met een rijweg erover tonen ze hun stand"},
    {"seingeen", {{4, 5}, {5, 5}}, "grijze ring: sein zonder rijweg"},
    {"seinrood", {{0, 5}, {1, 5}}, "rode ring: rijweg gevraagd, sein nog op stop"},
    {"seingroen", {{2, 5}, {3, 5}}, "gevulde ring: sein op veilig, de trein mag rijden"},
    {"richting",
     {{2, 4}, {3, 4}},
     "grijze vierkantjes bij een enkelspoor: de rijrichting staat naar deze kant"},
};

// Copies each tile next to the previous one, then doubles the size. A row of two tiles first gives
// 2 × kTileWidth by kTileHeight pixels, then 4 × kTileWidth by 2 × kTileHeight.
QImage LegendImage(const QImage& sheet, std::initializer_list<Tile> tiles) {
  QImage image(kTileWidth * static_cast<int>(tiles.size()), kTileHeight, QImage::Format_RGB32);
  // The black fill shows wherever a copied tile leaves pixels untouched.
  image.fill(Qt::black);
  QPainter painter(&image);
  int x = 0;
  for (const Tile& tile : tiles) {
    const PixelRect source = TileSource(tile.first, tile.second);
    painter.drawImage(QPoint(x, 0), sheet, QRect(source.X, source.Y, source.Width, source.Height));
    x += kTileWidth;
  }
  // Painting has to end before the image is read for scaling.
  painter.end();
  // scaled() is used without a transform mode, so each pixel simply becomes a 2 × 2 block and the
  // tiles stay sharp.
  return image.scaled(image.width() * 2, image.height() * 2);
}

// All area text passes through here, so a name holding < or & cannot break the table markup.
QString Escaped(const std::string& text) {
  return ToQt(text).toHtmlEscaped();
}

// Each part is escaped on its own; an empty list gives an empty cell.
QString Joined(const std::vector<std::string>& parts) {
  QStringList list;
  for (const std::string& part : parts) list << Escaped(part);
  return list.join(QStringLiteral(", "));
}

// Inserted into the page as it stands, without escaping, because it is already HTML.
const char* kFixedPart = R"(<h2>Muis en toetsen</h2>
<table cellpadding="3">
<tr><td><b>klik op een sein</b></td><td>zet de naam van het sein op de opdrachtregel</td></tr>
<tr><td><b>klik op een spoornaam</b></td><td>zet de naam van het spoor (het einde van een rijweg) op de opdrachtregel, bijvoorbeeld <i>spoor 2</i> geeft <tt>2</tt></td></tr>
<tr><td><b>klik op een treinnummer</b></td><td>toont de treinstatus</td></tr>
<tr><td><b>rechtermuisknop</b></td><td>menu van spoor, wissel of sein: wissel omzetten of verhinderen, treinnummer wijzigen, trein bellen, treinstatus</td></tr>
<tr><td><b>muis stil op het tableau</b></td><td>toont wat er ligt; bij een sein ook de rijwegen en waar een gevraagde rijweg op wacht</td></tr>
<tr><td><b>F1</b></td><td>normale rijweg van de twee namen op de opdrachtregel</td></tr>
<tr><td><b>F2</b></td><td>rijweg op zicht (naar een bezet spoor)</td></tr>
<tr><td><b>F3</b></td><td>rijweg met automatische seinen (wordt na elke trein opnieuw ingesteld)</td></tr>
<tr><td><b>F4</b></td><td>rijweg herroepen vanaf het sein op de opdrachtregel</td></tr>
<tr><td><b>Enter / Esc</b></td><td>opdrachtregel uitvoeren / wissen</td></tr>
<tr><td><b>F5</b></td><td>prestatie-beoordeling</td></tr>
<tr><td><b>F8</b></td><td>hulpmiddelen: snelheid en tijdversnelling</td></tr>
<tr><td><b>F9</b></td><td>procesplan rijwegen</td></tr>
<tr><td><b>F11</b></td><td>volledig scherm</td></tr>
<tr><td><b>P</b></td><td>pauze</td></tr>
<tr><td><b>PageUp / PageDown</b></td><td>vorige / volgende pagina of scherm</td></tr>
<tr><td><b>Ctrl+S</b></td><td>huidige stand opslaan</td></tr>
</table>
<h2>Opdrachten</h2>
<p>Typ op de opdrachtregel en druk op Enter ("Voer in"). Namen van rijwegpunten zijn spoornamen
zonder "spoor": <tt>20 2</tt> is de rijweg van sein 20 naar spoor 2.</p>
<table cellpadding="3">
<tr><td><tt>n VAN NAAR</tt></td><td>normale rijweg; of typ (of klik) <tt>VAN NAAR</tt> en druk op F1</td></tr>
<tr><td><tt>roz VAN NAAR</tt></td><td>rijweg op zicht (F2)</td></tr>
<tr><td><tt>a VAN NAAR</tt></td><td>rijweg met automatische seinen (F3)</td></tr>
<tr><td><tt>h VAN</tt></td><td>rijweg vanaf VAN herroepen (F4)</td></tr>
<tr><td><tt>ib WISSEL</tt></td><td>wissel omzetten</td></tr>
<tr><td><tt>vhb WISSEL</tt></td><td>bediening van het wissel verhinderen of weer toestaan</td></tr>
<tr><td><tt>vhr WISSEL</tt></td><td>rijwegen over het wissel verhinderen of weer toestaan</td></tr>
<tr><td><tt>VrijeBaanModusAan</tt></td><td>geen storingen meer tot een andere simulatie wordt geopend</td></tr>
</table>
)";

}  // namespace

// Qt::Window makes this a separate top-level window even though it has a parent.
BedieningWindow::BedieningWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("BedieningForm"));
  setWindowTitle(QStringLiteral("Bediening"));
  auto* layout = new QVBoxLayout(this);
  browser_ = new QTextBrowser(this);
  layout->addWidget(browser_);
  const QImage sheet = QImage(QStringLiteral(":/gr_bmp.png")).convertToFormat(QImage::Format_RGB32);
  // These images are registered only here, once. Bijwerken refers to them by the same "tegel:"
  // names.
  for (const LegendRow& row : kLegend) {
    browser_->document()->addResource(QTextDocument::ImageResource,
                                      QUrl(QStringLiteral("tegel:") + QLatin1String(row.naam)),
                                      LegendImage(sheet, row.tiles));
  }
  resize(760, 640);
}

void BedieningWindow::Bijwerken(const TvCore* core) {
  // The page is built from scratch on each call, so nothing from an earlier area stays behind.
  QString html = QString::fromUtf8(kFixedPart);
  html += QStringLiteral("<h2>Legenda</h2><table cellpadding=\"3\">");
  for (const LegendRow& row : kLegend) {
    html += QStringLiteral("<tr><td><img src=\"tegel:%1\"></td><td>%2</td></tr>")
                .arg(QLatin1String(row.naam), QString::fromUtf8(row.uitleg));
  }
  html += QStringLiteral("</table><h2>Rijwegen per sein</h2>");
  if (core == nullptr) {
    browser_->setHtml(html + QStringLiteral("<p>Er is geen simulatie geladen.</p>"));
    return;
  }
  html += QStringLiteral(
      "<p>F1, F2 en F3 stellen de rijwegen in; die onder \"op zicht\" alleen met F2. Een "
      "procesplan noemt ketens van rijwegen met hun begin- en eindspoor.</p>"
      "<table cellpadding=\"3\" border=\"1\" cellspacing=\"0\">"
      "<tr><th>sein</th><th>rijwegen</th><th>op zicht</th><th>procesplan</th></tr>");
  // One table row per start signal, in the order RoutesBySignal returns them.
  for (const StartSignalRoutes& start : RoutesBySignal(*core)) {
    std::vector<std::string> normal;
    std::vector<std::string> onSight;
    for (const RouteEnd& end : start.Rijwegen) {
      (end.Gebruik == RouteUse::OnSightOnly ? onSight : normal).push_back(end.Van + " " + end.Naar);
    }
    QStringList chains;
    for (const ChainEnd& chain : start.Ketens) {
      // A chain of one route is that route under its own name: nothing to explain.
      if (chain.Rijwegen.size() < 2) continue;
      QStringList parts;
      for (const std::string& route : chain.Rijwegen) parts << Escaped(route);
      // A chain from 20 to 2 over routes A and B reads "20 2 = A + B". Only the names are escaped;
      // the joining text is plain.
      chains << Escaped(chain.Van + " " + chain.Naar) + QStringLiteral(" = ") +
                    parts.join(QStringLiteral(" + "));
    }
    // Each cell gets text that is already escaped, and chains are put on separate lines with <br>.
    html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                .arg(Escaped(start.Sein->Naam), Joined(normal), Joined(onSight),
                     chains.join(QStringLiteral("<br>")));
  }
  // Closes the table opened before the loop.
  browser_->setHtml(html + QStringLiteral("</table>"));
}

}  // namespace xolvan
