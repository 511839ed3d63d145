// Drawing the pictures: each picture is painted with antialiasing onto a transparent canvas, then every pixel
// is made either fully opaque or the transparent colour, so no edge blends into RGB(200, 200, 200).
#include "art.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace cb::contentgen {

namespace {

struct FrameRect {
    QString name;
    int x = 0, y = 0, w = 0, h = 0;
    bool isVirtual = false;
};

int Number(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        std::fprintf(stderr, "contentgen: '%s' is not a number in a frame file\n", text.c_str());
        return 0;
    }
}

std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start);
}

// The frame file's nine-line records: name, regions, placements, then texture x, y, width and height.
std::vector<FrameRect> ReadFrames(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(Trimmed(line));
    std::vector<FrameRect> frames;
    for (size_t i = 0; i + 7 < lines.size(); i += 9) {
        FrameRect f;
        f.name = QString::fromStdString(lines[i]);
        f.isVirtual = lines[i + 1] == "virtual";
        f.x = Number(lines[i + 4]);
        f.y = Number(lines[i + 5]);
        f.w = Number(lines[i + 6]);
        f.h = Number(lines[i + 7]);
        frames.push_back(f);
    }
    return frames;
}

// Opaque where the painting covers at least half a pixel, the transparent colour elsewhere; an opaque pixel
// that happens to be exactly the transparent colour is nudged off it.
QImage Keyed(const QImage& painted) {
    QImage argb = painted.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.width(), argb.height(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            QRgb c = src[x];
            int r = 200, g = 200, b = 200;
            if (qAlpha(c) >= 128) {
                r = qRed(c), g = qGreen(c), b = qBlue(c);
                if (r == 200 && g == 200 && b == 200) r = 201;
            }
            dst[3 * x] = static_cast<uchar>(r);
            dst[3 * x + 1] = static_cast<uchar>(g);
            dst[3 * x + 2] = static_cast<uchar>(b);
        }
    }
    return out;
}

} // namespace

int WritePictures(const std::string& contentDir, const std::string& gameDir) {
    int failures = 0;
    for (const PictureJob& job : PictureJobs()) {
        std::vector<FrameRect> frames;
        if (job.frameFile.empty()) {
            frames.push_back({QString("single"), 0, 0, job.width, job.height, false});
        } else {
            frames = ReadFrames(std::filesystem::path(contentDir) / job.frameFile);
        }
        int w = 1, h = 1;
        for (const FrameRect& f : frames)
            if (!f.isVirtual) w = std::max(w, f.x + f.w), h = std::max(h, f.y + f.h);
        if (frames.empty()) {
            std::fprintf(stderr, "contentgen: no frames in %s\n", job.frameFile.c_str());
            ++failures;
            continue;
        }
        QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        for (const FrameRect& f : frames) {
            // A virtual frame shows only the picture's corner pixel, which the other frames leave
            // transparent.
            if (f.isVirtual) continue;
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setClipRect(f.x, f.y, f.w, f.h);
            p.translate(f.x, f.y);
            job.paint(p, f.name, f.w, f.h);
        }
        std::filesystem::path out = std::filesystem::path(gameDir) / job.output;
        std::filesystem::create_directories(out.parent_path());
        if (!Keyed(canvas).save(QString::fromStdString(out.string()), "BMP")) {
            std::fprintf(stderr, "contentgen: could not write %s\n", out.string().c_str());
            ++failures;
        }
    }
    return failures;
}

} // namespace cb::contentgen
