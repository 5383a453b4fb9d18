// AudioOutput: the system's default audio device, fed from memory through a QAudioSink.
#include "AudioOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QMediaDevices>

#include "QtMediaBackend.h"

namespace grb {

namespace {

// Plays one sound at a time: the samples are copied into samples_, a QBuffer reads them, and the
// sink pulls from that buffer, so samples_ has to outlive both.
class DeviceAudioOutput : public AudioOutput {
public:
    explicit DeviceAudioOutput(QAudioDevice device) : device_(std::move(device)) {}
    ~DeviceAudioOutput() override { Stop(); }

    void Start(const WavSound& sound) override {
        Stop();
        QAudioFormat format;
        format.setSampleRate(sound.sampleRate);
        format.setChannelCount(sound.channels);
        // Any depth other than 8 bits is taken as signed 16-bit.
        format.setSampleFormat(sound.bitsPerSample == 8 ? QAudioFormat::UInt8
                                                        : QAudioFormat::Int16);
        // A format the device refuses leaves the output silent, with no error, and the previous
        // sound already stopped.
        if (!device_.isFormatSupported(format)) {
            return;
        }
        samples_ = QByteArray(reinterpret_cast<const char*>(sound.samples.data()),
                              static_cast<qsizetype>(sound.samples.size()));
        buffer_ = std::make_unique<QBuffer>(&samples_);
        buffer_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device_, format);
        // Once the buffer runs dry the sound is over: let the device go until the next one.
        QAudioSink* sink = sink_.get();
        // The connection's context is the sink itself, so it ends when the sink is reset.
        QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
            if (state == QAudio::IdleState) {
                sink->stop();
            }
        });
        sink_->start(buffer_.get());
    }

    // The sink is stopped and destroyed before the buffer it reads, and the buffer before the
    // bytes it wraps.
    void Stop() override {
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
        buffer_.reset();
        samples_.clear();
    }

private:
    QAudioDevice device_;
    QByteArray samples_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeDeviceAudioOutput() {
    UseFfmpegMediaBackend();
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // With no default output device there is no output at all, and the caller gets null.
    if (device.isNull()) {
        return nullptr;
    }
    return std::make_unique<DeviceAudioOutput>(std::move(device));
}

}  // namespace grb
