// What the media libraries say on the terminal: the game's real media errors, not their routine.
#include "MediaLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace grb {

namespace {

// Warnings and worse by default; the hardware probing and the sound server not even those.
Q_LOGGING_CATEGORY(lcFfmpeg, "grb.media.ffmpeg", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHardwareDecoding, "grb.media.ffmpeg.hwaccel", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcSoundServer, "grb.media.soundserver", QtCriticalMsg)

// Qt Multimedia's FFmpeg plugin reports each hardware decoder it tries with a plain qDebug.
constexpr char kRules[] = "default.debug=false";

// Qt Multimedia's PulseAudio engine reports a missing server with a plain qWarning so begun.
constexpr char kSoundServerPrefix[] = "PulseAudioService:";

// Whether FFmpeg's message comes from trying a hardware decoder: the hardware device and frame
// contexts say why they cannot be made, and the decoder why the hardware pixel formats Qt
// offers it cannot be set up ("hwaccel", "hardware", "setup for format").
bool FromHardwareDecoding(void* context, const char* format) {
    const AVClass* type = context != nullptr ? *static_cast<AVClass**>(context) : nullptr;
    if (type != nullptr && type->class_name != nullptr &&
        (std::strcmp(type->class_name, "AVHWDeviceContext") == 0 ||
         std::strcmp(type->class_name, "AVHWFramesContext") == 0)) {
        return true;
    }
    const std::string_view text(format != nullptr ? format : "");
    for (const std::string_view word : {"hwaccel", "hardware", "setup for format"}) {
        if (text.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// FFmpeg's severities as Qt's: its errors are warnings, its warnings notes.
QtMsgType QtSeverity(int level) {
    if (level <= AV_LOG_FATAL) {
        return QtCriticalMsg;
    }
    if (level <= AV_LOG_ERROR) {
        return QtWarningMsg;
    }
    if (level <= AV_LOG_WARNING) {
        return QtInfoMsg;
    }
    return QtDebugMsg;
}

// FFmpeg sends a line in pieces at times; each thread's piece waits for the rest of its line.
void ForwardFfmpegMessage(void* context, int level, const char* format, va_list arguments) {
    level &= 0xff;  // without the colour FFmpeg may add
    if (level > av_log_get_level()) {
        return;
    }
    const QLoggingCategory& category =
        FromHardwareDecoding(context, format) ? lcHardwareDecoding() : lcFfmpeg();
    const QtMsgType severity = QtSeverity(level);
    if (!category.isEnabled(severity)) {
        return;
    }
    thread_local int printPrefix = 1;
    thread_local std::string pending;
    char piece[1024];
    av_log_format_line2(context, level, format, arguments, piece, sizeof piece, &printPrefix);
    pending += piece;
    if (pending.empty() || pending.back() != '\n') {
        return;
    }
    pending.pop_back();
    const QByteArray line = QByteArray::fromStdString(pending);
    pending.clear();
    QMessageLogger logger;
    if (severity == QtCriticalMsg) {
        logger.critical(category, "%s", line.constData());
    } else if (severity == QtWarningMsg) {
        logger.warning(category, "%s", line.constData());
    } else if (severity == QtInfoMsg) {
        logger.info(category, "%s", line.constData());
    } else {
        logger.debug(category, "%s", line.constData());
    }
}

// The least severe of FFmpeg's messages that a category still shows.
int FfmpegLevel() {
    int level = AV_LOG_ERROR;
    for (const QLoggingCategory* category : {&lcFfmpeg(), &lcHardwareDecoding()}) {
        if (category->isDebugEnabled()) {
            level = std::max(level, AV_LOG_VERBOSE);
        } else if (category->isInfoEnabled()) {
            level = std::max(level, AV_LOG_WARNING);
        }
    }
    return level;
}

// The handler before ours; null for the moment it takes to install ours.
std::atomic<QtMessageHandler> nextHandler{nullptr};

// Holds the sound server's uncategorised warning to the category it belongs to; passes every
// other message on.
void FileLibraryMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool uncategorised =
        context.category == nullptr || std::strcmp(context.category, "default") == 0;
    if (uncategorised && message.startsWith(QLatin1String(kSoundServerPrefix)) &&
        !lcSoundServer().isEnabled(type)) {
        return;
    }
    if (const QtMessageHandler next = nextHandler.load(); next != nullptr) {
        next(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
    }
}

}  // namespace

void QuietMediaLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        QLoggingCategory::setFilterRules(QString::fromLatin1(kRules));
        nextHandler.store(qInstallMessageHandler(&FileLibraryMessage));
        av_log_set_level(FfmpegLevel());
        av_log_set_callback(&ForwardFfmpegMessage);
        // VA-API's own notes as a hardware decoder is tried: its errors only.
        if (!qEnvironmentVariableIsSet("LIBVA_MESSAGING_LEVEL")) {
            qputenv("LIBVA_MESSAGING_LEVEL", "1");
        }
    });
}

}  // namespace grb
