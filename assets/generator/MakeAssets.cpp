// lorvane-assets OUTDIR: draws the application's images into OUTDIR (see assets/README.md).
// Run by the build; needs a Qt GUI application (QT_QPA_PLATFORM=offscreen works) for the fonts.
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string_view>

#include "vqmap/platform/host/QtStartup.hpp"

namespace {

constexpr int kDensities[] = {160, 240, 320};
constexpr const char* kCjkFont = "WenQuanYi Micro Hei";

// A map pin standing on its point: a disc with a white centre over a tip at the bottom middle,
// 24 x 36 pixels at density 160 and in proportion at the others.
QImage drawPin(int density, QColor fill, bool ring) {
    const double s = density / 160.0;
    QImage image(static_cast<int>(24 * s), static_cast<int>(36 * s), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(12 * s, 12 * s);
    const double r = 10.5 * s;
    // The sides run from the tip to where they touch the disc (Qt angles: counter-clockwise
    // from 3 o'clock): the touch points lie acos(r / d) either side of straight down.
    const QPointF tip(12 * s, 35.5 * s);
    const double touch = std::acos(r / (tip.y() - centre.y())) * 180 / std::numbers::pi;
    QPainterPath shape;
    shape.moveTo(tip);
    shape.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -90 + touch, 360 - 2 * touch);
    shape.closeSubpath();
    p.setPen(QPen(fill.darker(150), 1.2 * s));
    p.setBrush(fill);
    p.drawPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, (ring ? 5.5 : 4) * s, (ring ? 5.5 : 4) * s);
    if (ring) {
        p.setBrush(fill);
        p.drawEllipse(centre, 3 * s, 3 * s);
    }
    return image;
}

// The GPS button's icon: a cross-hair in a ring, 32 x 32 pixels at density 160.
QImage drawGps(int density) {
    const double s = density / 160.0;
    const int size = static_cast<int>(32 * s);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x1E88E5);
    p.setPen(QPen(ink, 2.5 * s));
    p.setBrush(Qt::NoBrush);
    const QPointF c(16 * s, 16 * s);
    p.drawEllipse(c, 9 * s, 9 * s);
    for (const QLineF& tick :
         {QLineF(16, 2, 16, 8), QLineF(16, 24, 16, 30), QLineF(2, 16, 8, 16), QLineF(24, 16, 30, 16)})
        p.drawLine(QLineF(tick.p1() * s, tick.p2() * s));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(c, 3.5 * s, 3.5 * s);
    return image;
}

// A portrait splash: the name over a dusk-blue ground with a large pin, the city in Chinese.
QImage drawSplash(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient ground(0, 0, 0, height);
    ground.setColorAt(0, QColor(0x3B5B7A));
    ground.setColorAt(1, QColor(0x1F3347));
    p.fillRect(image.rect(), ground);
    const QImage pin = drawPin(160 * width / 120, QColor(0xE53935), false);
    p.drawImage(QPointF((width - pin.width()) / 2.0, height * 0.22), pin);
    p.setPen(Qt::white);
    QFont title("DejaVu Sans");
    title.setPixelSize(width / 7);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(0, height * 0.22 + pin.height() + height * 0.04, width, width / 5.0), Qt::AlignCenter, "Lorvane");
    QFont subtitle(kCjkFont);
    subtitle.setPixelSize(width / 14);
    p.setFont(subtitle);
    p.drawText(QRectF(0, height * 0.62, width, width / 10.0), Qt::AlignCenter, QString::fromUtf8("台北離線地圖"));
    QFont credit("DejaVu Sans");
    credit.setPixelSize(width / 40);
    p.setFont(credit);
    p.setPen(QColor(0xB0C4D8));
    p.drawText(QRectF(0, height * 0.92, width, width / 20.0), Qt::AlignCenter,
               "Data: Natural Earth; GSHHG; GeoNames; Unicode CLDR");
    return image;
}

// The catalogue's picture of the street map: land, a river and a few streets, 120 x 90 pixels.
QImage drawCatalogueMap() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(0xF2EFE9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath river;
    river.moveTo(0, 20);
    river.cubicTo(40, 30, 50, 70, 120, 62);
    p.setPen(QPen(QColor(0xAAD3DF), 9));
    p.drawPath(river);
    p.setPen(QPen(Qt::white, 5));
    p.drawLine(10, 90, 80, 0);
    p.drawLine(0, 48, 120, 40);
    p.setPen(QPen(QColor(0xF7D38A), 4));
    p.drawLine(60, 90, 110, 0);
    p.setPen(QPen(QColor(0xBBBBBB), 1));
    p.drawRect(0, 0, 119, 89);
    return image;
}

bool save(const QImage& image, const QString& path, const char* format) {
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, format, format[0] == 'J' ? 85 : -1)) {
        std::fprintf(stderr, "lorvane-assets: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

constexpr const char* kUsage =
    "usage: lorvane-assets OUTDIR\n"
    "  Draws the app's pins, GPS icon, splash images and catalogue picture into OUTDIR.\n"
    "  -h, --help  this text\n";

// The output folder, or none with the exit status: 0 after --help, 2 for anything else.
std::optional<QString> parseArguments(int argc, char** argv, int& status) {
    std::optional<QString> out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            status = 0;
            return std::nullopt;
        }
        // "--" ends the options: a folder may begin with a dash after it.
        const bool option = arg.starts_with('-') && !(i > 1 && std::string_view(argv[i - 1]) == "--");
        if (arg == "--" && i + 1 < argc) continue;
        if (option || out) {
            std::fprintf(stderr, "lorvane-assets: %s %s\n%s", option ? "unknown option" : "unexpected argument",
                         argv[i], kUsage);
            status = 2;
            return std::nullopt;
        }
        out = QString::fromLocal8Bit(argv[i]);
    }
    if (!out) {
        std::fprintf(stderr, "lorvane-assets: no output folder\n%s", kUsage);
        status = 2;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const std::optional<QString> folder = parseArguments(argc, argv, status);
    if (!folder) return status;
    // Fonts and images need a GUI application object, never a display.
    vqmap::QtStartup::useOffscreen();
    vqmap::QtStartup::quietNotes();
    QGuiApplication app(argc, argv);
    const QString& out = *folder;
    bool ok = true;
    const struct {
        const char* name;
        QRgb colour;
    } pins[] = {{"red", 0xE53935}, {"blue", 0x1E88E5}, {"green", 0x43A047}};
    for (const int d : kDensities) {
        const QString n = QString::number(d);
        for (const auto& pin : pins)
            ok &= save(drawPin(d, QColor(pin.colour), false), out + "/icons/pins/" + n + "/pin-" + pin.name + ".png",
                       "PNG");
        ok &= save(drawPin(d, QColor(0xE53935), false), out + "/locationPin_" + n + ".png", "PNG");
        ok &= save(drawPin(d, QColor(0x1E88E5), true), out + "/MyLocationPin" + n + ".png", "PNG");
        ok &= save(drawPin(d, QColor(0x9E9E9E), true), out + "/MyLocationPin2_" + n + ".png", "PNG");
        ok &= save(drawGps(d), out + "/gps_" + n + ".png", "PNG");
    }
    ok &= save(drawSplash(800, 1280), out + "/splash1280.jpg", "JPEG");
    ok &= save(drawSplash(768, 1024), out + "/splash1024.jpg", "JPEG");
    ok &= save(drawSplash(480, 800), out + "/splash800.jpg", "JPEG");
    ok &= save(drawCatalogueMap(), out + "/osm.jpg", "JPEG");
    return ok ? 0 : 1;
}
