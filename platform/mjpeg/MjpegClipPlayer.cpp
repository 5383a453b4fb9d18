// MjpegClipPlayer: the logo clip played without Qt Multimedia, its JPEG frames decoded by Qt's
// own image reader.
#include "MjpegClipPlayer.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <vector>

#include "AviFrames.h"
#include "MediaFailure.h"

namespace grb {

namespace {

QImage DecodeFrame(std::span<const std::uint8_t> jpeg) {
    QImage image;
    image.loadFromData(QByteArrayView(jpeg.data(), static_cast<qsizetype>(jpeg.size())), "JPG");
    return image;
}

// The frames stay compressed as the file holds them and each one is decoded when its turn
// comes: opening costs one frame, the memory the clip takes is the file's size whatever its
// length, and a frame of the logo's size decodes in a fraction of a millisecond. A frame that
// does not decode leaves the one before it on the screen for its time.
class MjpegClipPlayer : public ClipPlayer {
public:
    explicit MjpegClipPlayer(QWidget* parent) : ClipPlayer(parent), timer_(new QTimer(this)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, this, [this] { ShowNextFrame(); });
    }

    void Open(const std::filesystem::path& aviFile) override {
        repeat_ = false;
        timer_->stop();
        clip_ = AviFrames();
        broken_.clear();
        picture_ = QImage();
        update();
        AviFrames clip = ReadAviFile(aviFile);
        QImage first = DecodeFrame(clip.Frame(0));
        if (first.isNull()) {
            throw MediaFailure(
                kErrorBadFileFormat,
                QCoreApplication::translate("grb::VideoClipPlayer",
                                            "Не удалось открыть видеоролик %1: %2")
                    .arg(QString::fromStdString(MediaFileName(aviFile)),
                         QCoreApplication::translate("grb::VideoClipPlayer", "ошибка декодера"))
                    .toStdString());
        }
        clip_ = std::move(clip);
        broken_.assign(clip_.frames.size(), false);
        shown_ = 0;
        picture_ = std::move(first);
        timer_->setInterval(std::chrono::round<std::chrono::milliseconds>(clip_.frameTime));
        update();
    }

    void Play() override {
        repeat_ = true;
        if (isVisible()) {
            Resume();
        }
    }

protected:
    // A clip nobody can see is not decoded: it waits while its window is hidden.
    void hideEvent(QHideEvent* event) override {
        ClipPlayer::hideEvent(event);
        timer_->stop();
    }
    void showEvent(QShowEvent* event) override {
        ClipPlayer::showEvent(event);
        if (repeat_) {
            Resume();
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!picture_.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect(), picture_);
        }
    }

private:
    // Plays on from the frame on the screen.
    void Resume() {
        if (!clip_.frames.empty() && !timer_->isActive()) {
            timer_->start();
        }
    }

    // Round and round, for as long as the clip plays.
    void ShowNextFrame() {
        if (clip_.frames.empty()) {
            return;
        }
        shown_ = (shown_ + 1) % clip_.frames.size();
        if (broken_[shown_]) {
            return;
        }
        QImage image = DecodeFrame(clip_.Frame(shown_));
        if (image.isNull()) {
            // Tried once: the reader complains of every broken frame.
            broken_[shown_] = true;
            return;
        }
        picture_ = std::move(image);
        update();
    }

    QTimer* timer_;
    AviFrames clip_;
    std::vector<bool> broken_;  // the frames found not to decode
    std::size_t shown_ = 0;     // the frame whose time it is
    QImage picture_;
    bool repeat_ = false;
};

// Qt reads JPEG through a plugin, imageformats/qjpeg, loaded at run time beside the program:
// whether it is there shows only in the formats the reader knows.
bool CanReadJpeg() {
    return QImageReader::supportedImageFormats().contains("jpeg");
}

}  // namespace

ClipPlayer* MakeMjpegClipPlayer(QWidget* parent) {
    if (!CanReadJpeg()) {
        return new UnavailableClipPlayer(
            parent,
            QCoreApplication::translate("grb::MjpegClipPlayer",
                                        "Нет модуля Qt для чтения JPEG (imageformats/qjpeg)")
                .toStdString());
    }
    return new MjpegClipPlayer(parent);
}

}  // namespace grb
