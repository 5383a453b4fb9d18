// Encoding QImage pictures into the bytes of PNG and JPEG files, the same bytes on every run.
#include "ImageBytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <stdexcept>
#include <string>

namespace grb::media {
namespace {

constexpr int kDotsPerMeter = 3780;  // 96 dots an inch, stored the same whatever the screen

std::vector<std::uint8_t> Encode(const QImage& source, const char* format, int quality) {
    QImage image = source;
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format, quality)) {
        throw std::runtime_error(std::string("cannot encode a picture as ") + format);
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> EncodePngImage(const QImage& image) {
    return Encode(image, "PNG", -1);
}

std::vector<std::uint8_t> EncodeJpegImage(const QImage& image, int quality) {
    return Encode(image.convertToFormat(QImage::Format_RGB32), "JPEG", quality);
}

}  // namespace grb::media
