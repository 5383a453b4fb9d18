// ClipPlayer: the logo clip decoded by Qt Multimedia and painted to fill the widget, silently.
#include "ClipPlayer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <memory>

#include "ClipFrames.h"
#include "MediaFailure.h"
#include "QtMediaBackend.h"

namespace grb {

namespace {

// How long a clip may take to open before it counts as unreadable.
constexpr int kOpenTimeoutMs = 5000;

// The frames come through a video sink and are painted here, stretched over the widget on
// black. QVideoWidget would do it on its own, but without a graphics API (the offscreen
// platform, a machine without OpenGL) Qt 6.4 converts frames of odd width past the end of
// its image and corrupts memory.
class VideoClipPlayer : public ClipPlayer {
public:
    explicit VideoClipPlayer(QWidget* parent)
        : ClipPlayer(parent), player_(new QMediaPlayer(this)), sink_(new QVideoSink(this)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        player_->setVideoSink(sink_);
        QObject::connect(sink_, &QVideoSink::videoFrameChanged, this,
                         [this](const QVideoFrame& frame) {
                             const QImage image = ClipFrameImage(frame);
                             if (!image.isNull()) {
                                 picture_ = image;
                                 update();
                             }
                         });
        // Played over and over. The FFmpeg backend of Qt 6.4 ignores setLoops, so the end of
        // the clip starts it again as well, once the player has finished with the end.
        QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, this,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia && repeat_) {
                                 QTimer::singleShot(0, player_, [this] {
                                     // Hidden meanwhile, it starts again when shown.
                                     if (repeat_ && isVisible()) {
                                         player_->setPosition(0);
                                         player_->play();
                                     }
                                 });
                             }
                         });
    }

    ~VideoClipPlayer() override {
        // The player lets go of the file before the file goes.
        repeat_ = false;
        player_->stop();
        player_->setSource(QUrl());
    }

    void Open(const std::filesystem::path& aviFile) override {
        repeat_ = false;
        player_->stop();
        picture_ = QImage();
        update();
        RequireExistingFile(aviFile);
        // Read through a file of our own: the FFmpeg backend of Qt 6.4 cannot open a file URL
        // whose path holds letters beyond ASCII (a folder named in Russian).
        auto file = std::make_unique<QFile>(QString::fromStdString(aviFile.string()));
        if (!file->open(QIODevice::ReadOnly)) {
            throw MediaFailure(
                kErrorFileAccess,
                QCoreApplication::translate("grb::VideoClipPlayer", "Нет доступа к файлу %1")
                    .arg(QString::fromStdString(MediaFileName(aviFile)))
                    .toStdString());
        }
        const QString error = Load(file.get());
        if (!error.isNull()) {
            player_->setSource(QUrl());
            throw MediaFailure(kErrorBadFileFormat,
                               QCoreApplication::translate("grb::VideoClipPlayer",
                                                           "Не удалось открыть видеоролик %1: %2")
                                   .arg(QString::fromStdString(MediaFileName(aviFile)), error)
                                   .toStdString());
        }
        file_ = std::move(file);
    }

    void Play() override {
        repeat_ = true;
        player_->setLoops(QMediaPlayer::Infinite);
        player_->play();
    }

protected:
    // A clip nobody can see is not decoded: it waits while its window is hidden.
    void hideEvent(QHideEvent* event) override {
        ClipPlayer::hideEvent(event);
        if (repeat_) {
            player_->pause();
        }
    }
    void showEvent(QShowEvent* event) override {
        ClipPlayer::showEvent(event);
        if (repeat_) {
            player_->play();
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
    // Sets the source and waits for the decoder's verdict: a null string when the clip is
    // ready to play, else why not.
    QString Load(QIODevice* source) {
        player_->setSource(QUrl());
        file_.reset();
        QEventLoop loop;
        QString failure;
        QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, &loop, &QEventLoop::quit);
        QObject::connect(player_, &QMediaPlayer::errorOccurred, &loop,
                         [&](QMediaPlayer::Error, const QString& text) {
                             failure = text.isEmpty()
                                           ? QCoreApplication::translate("grb::VideoClipPlayer",
                                                                         "ошибка декодера")
                                           : text;
                             loop.quit();
                         });
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(kOpenTimeoutMs);
        player_->setSourceDevice(source);
        while (failure.isNull()) {
            switch (player_->mediaStatus()) {
                case QMediaPlayer::LoadedMedia:
                case QMediaPlayer::BufferedMedia:
                    return failure;
                case QMediaPlayer::InvalidMedia:
                    failure = player_->errorString();
                    if (failure.isEmpty()) {
                        failure = QCoreApplication::translate("grb::VideoClipPlayer",
                                                              "неизвестный формат");
                    }
                    break;
                default:
                    if (!timer.isActive()) {
                        failure = QCoreApplication::translate("grb::VideoClipPlayer",
                                                              "истекло время ожидания");
                    } else {
                        loop.exec();
                    }
            }
        }
        return failure;
    }

    QMediaPlayer* player_;
    QVideoSink* sink_;
    std::unique_ptr<QFile> file_;  // the open clip, read by the player while it plays
    QImage picture_;
    bool repeat_ = false;
};

}  // namespace

ClipPlayer* MakeClipPlayer(QWidget* parent) {
    UseFfmpegMediaBackend();
    return new VideoClipPlayer(parent);
}

}  // namespace grb
