// Sound files decoded and written with FFmpeg, and the mixer played through QAudioSink on its own thread.
#include "platform/qt/audio_qt.h"

#include "platform/services.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace cb::platform {

namespace {

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Longest sound decoded whole when its file does not say how long it is.
constexpr int64_t kUnknownLengthCapFrames = int64_t{600} * kMixRate;

// One open sound file, decoding its audio stream to stereo float at kMixRate.
class FfmpegReader {
public:
    FfmpegReader() = default;
    FfmpegReader(const FfmpegReader&) = delete;
    FfmpegReader& operator=(const FfmpegReader&) = delete;
    ~FfmpegReader() { Close(); }

    // "" when the file is open, or the reason it is not.
    std::string Open(const std::string& path) {
        Close();
        path_ = path;
        int rc = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
        if (rc < 0) return ErrorText(rc);
        if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) return ErrorText(rc);
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return "the file holds no sound the decoder knows";
        decoder_ = avcodec_alloc_context3(codec);
        if (!decoder_) return ErrorText(AVERROR(ENOMEM));
        if ((rc = avcodec_parameters_to_context(decoder_, format_->streams[stream_]->codecpar)) < 0)
            return ErrorText(rc);
        if ((rc = avcodec_open2(decoder_, codec, nullptr)) < 0) return ErrorText(rc);
        if (decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&decoder_->ch_layout, std::max(1, decoder_->ch_layout.nb_channels));
        // A mono sound is resampled as mono and then put on both sides at full level, as the players
        // always did; the resampler's own mono-to-stereo matrix would lower it by 3 dB.
        mono_ = decoder_->ch_layout.nb_channels == 1;
        AVChannelLayout target = AV_CHANNEL_LAYOUT_STEREO;
        if (mono_) target = AV_CHANNEL_LAYOUT_MONO;
        if ((rc = swr_alloc_set_opts2(&resampler_, &target, AV_SAMPLE_FMT_FLT, kMixRate, &decoder_->ch_layout,
                                      decoder_->sample_fmt, decoder_->sample_rate, 0, nullptr)) < 0)
            return ErrorText(rc);
        if ((rc = swr_init(resampler_)) < 0) return ErrorText(rc);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!packet_ || !frame_) return ErrorText(AVERROR(ENOMEM));
        return "";
    }

    // Seconds the file says it lasts; negative when it does not say.
    double DurationSeconds() const {
        if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            return static_cast<double>(format_->duration) / AV_TIME_BASE;
        const AVStream* s = format_->streams[stream_];
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            return static_cast<double>(s->duration) * av_q2d(s->time_base);
        return -1;
    }

    // Appends the next decoded frames to out; false when the file has no more.
    bool DecodeMore(std::vector<float>& out) {
        if (finished_) return false;
        for (;;) {
            int rc = avcodec_receive_frame(decoder_, frame_);
            if (rc == 0) {
                Convert(frame_->extended_data, frame_->nb_samples, out);
                av_frame_unref(frame_);
                return true;
            }
            if (rc == AVERROR_EOF) {
                Convert(nullptr, 0, out); // what the resampler still holds
                finished_ = true;
                return false;
            }
            if (rc != AVERROR(EAGAIN)) {
                ++errors_;
                finished_ = true;
                return false;
            }
            if (draining_) { // the decoder said EAGAIN after the flush: nothing more will come
                finished_ = true;
                return false;
            }
            rc = av_read_frame(format_, packet_);
            if (rc < 0) {
                draining_ = true;
                avcodec_send_packet(decoder_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_ && avcodec_send_packet(decoder_, packet_) < 0)
                ++errors_; // a damaged packet is skipped; the rest of the sound still plays
            av_packet_unref(packet_);
        }
    }

    // Back to the start of the sound.
    bool Rewind() {
        finished_ = draining_ = false;
        if (av_seek_frame(format_, stream_,
                          format_->streams[stream_]->start_time == AV_NOPTS_VALUE
                              ? 0
                              : format_->streams[stream_]->start_time,
                          AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(decoder_);
            return swr_init(resampler_) >= 0;
        }
        return Open(path_).empty();
    }

    int Errors() const { return errors_; }

private:
    void Convert(uint8_t** in, int inFrames, std::vector<float>& out) {
        const int room = swr_get_out_samples(resampler_, inFrames);
        if (room <= 0) return;
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(room) * kMixChannels);
        float* first = out.data() + at;
        auto* dst = reinterpret_cast<uint8_t*>(first);
        const int got =
            std::max(0, swr_convert(resampler_, &dst, room, const_cast<const uint8_t**>(in), inFrames));
        if (mono_) // spread in place from the back, so no sample is overwritten before it is copied
            for (int i = got - 1; i >= 0; --i)
                first[2 * i] = first[2 * i + 1] = first[i];
        out.resize(at + static_cast<size_t>(got) * kMixChannels);
    }

    void Close() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        swr_free(&resampler_);
        avcodec_free_context(&decoder_);
        avformat_close_input(&format_);
        finished_ = draining_ = false;
    }

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    int errors_ = 0;
    bool finished_ = false;
    bool draining_ = false;
    bool mono_ = false;
};

// A long sound decoded as it is read, keeping only the stretch around the frames last asked for. Read
// runs on the mixing thread only. Going back decodes again from the start.
class StreamingSource : public SoundSource {
public:
    StreamingSource(std::unique_ptr<FfmpegReader> reader, int64_t frames)
        : reader_(std::move(reader)), frames_(frames) {}

    int64_t Frames() const override { return frames_; }

    int64_t Read(int64_t first, float* out, int64_t count) override {
        if (first < 0 || first >= frames_ || count <= 0) return 0;
        count = std::min(count, frames_ - first);
        if (first < start_) {
            if (!reader_->Rewind()) ended_ = true;
            buffer_.clear();
            start_ = 0;
            ended_ = false;
        }
        // Frames well before the ones asked for are not needed again unless the sound goes back.
        const int64_t stale = first - start_;
        if (stale > kMixRate) {
            const auto drop = static_cast<size_t>(std::min<int64_t>(stale, Buffered())) * kMixChannels;
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(drop));
            start_ += static_cast<int64_t>(drop / kMixChannels);
        }
        while (!ended_ && start_ + Buffered() < first + count) {
            if (!reader_->DecodeMore(buffer_)) ended_ = true;
            // While skipping ahead, keep only what is needed.
            if (start_ + Buffered() < first) {
                start_ += Buffered();
                buffer_.clear();
            }
        }
        const int64_t from = first - start_;
        const int64_t n = std::clamp<int64_t>(Buffered() - from, 0, count);
        if (n > 0)
            std::memcpy(out, buffer_.data() + from * kMixChannels,
                        static_cast<size_t>(n) * kMixChannels * sizeof(float));
        return n;
    }

private:
    int64_t Buffered() const { return static_cast<int64_t>(buffer_.size() / kMixChannels); }

    std::unique_ptr<FfmpegReader> reader_;
    int64_t frames_;
    std::vector<float> buffer_;
    int64_t start_ = 0;
    bool ended_ = false;
};

int64_t ToFrames(double seconds) { return static_cast<int64_t>(std::llround(seconds * kMixRate)); }

} // namespace

OpenedSound DecodeSoundFile(std::string_view realPath, double wholeUpToSeconds) {
    auto reader = std::make_unique<FfmpegReader>();
    std::string error = reader->Open(std::string(realPath));
    if (!error.empty()) return {nullptr, std::move(error)};

    const double seconds = reader->DurationSeconds();
    if (seconds > wholeUpToSeconds) {
        // The first packets are decoded now, so a file that only looks like sound fails here and not
        // silently on the mixing thread.
        std::vector<float> probe;
        while (probe.empty() && reader->DecodeMore(probe)) {
        }
        if (probe.empty()) return {nullptr, "no sound could be decoded from the file"};
        if (!reader->Rewind()) return {nullptr, "the file cannot be played from its start"};
        return {std::make_shared<StreamingSource>(std::move(reader), ToFrames(seconds)), ""};
    }

    std::vector<float> samples;
    if (seconds > 0) samples.reserve(static_cast<size_t>(ToFrames(seconds) + 4096) * kMixChannels);
    while (reader->DecodeMore(samples)) {
        if (static_cast<int64_t>(samples.size()) > kUnknownLengthCapFrames * kMixChannels) {
            samples.resize(static_cast<size_t>(kUnknownLengthCapFrames) * kMixChannels);
            break;
        }
    }
    if (samples.empty() && reader->Errors() > 0) return {nullptr, "no sound could be decoded from the file"};
    samples.shrink_to_fit();
    return {std::make_shared<PcmSource>(std::move(samples)), ""};
}

namespace {

// Frees everything an encoding made, whatever step it stopped at.
struct EncoderParts {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~EncoderParts() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// Copies frames [from, from + n) of interleaved float input into an encoder frame of any of the
// sample formats the two encoders use; the rest of the frame is silence.
void FillFrame(AVFrame* frame, const std::vector<float>& samples, int channels, int64_t from, int n) {
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(format);
    for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            const float v =
                i < n ? std::clamp(samples[static_cast<size_t>((from + i) * channels + c)], -1.0f, 1.0f)
                      : 0.0f;
            const int plane = planar ? c : 0;
            const int index = planar ? i : i * channels + c;
            if (format == AV_SAMPLE_FMT_FLT || format == AV_SAMPLE_FMT_FLTP)
                reinterpret_cast<float*>(frame->data[plane])[index] = v;
            else
                reinterpret_cast<int16_t*>(frame->data[plane])[index] =
                    static_cast<int16_t>(std::lrint(v * 32767.0f));
        }
    }
}

int WritePackets(EncoderParts& parts, AVStream* stream) {
    for (;;) {
        int rc = avcodec_receive_packet(parts.encoder, parts.packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
        if (rc < 0) return rc;
        av_packet_rescale_ts(parts.packet, parts.encoder->time_base, stream->time_base);
        parts.packet->stream_index = stream->index;
        if ((rc = av_interleaved_write_frame(parts.format, parts.packet)) < 0) return rc;
    }
}

} // namespace

std::string EncodeSoundFile(std::string_view realPath, const std::vector<float>& samples, int sampleRate,
                            int channels) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) return "unsupported channel count or sample rate";
    const std::string path(realPath);
    const bool wma = EndsWithNoCase(path, ".wma");
    const bool ogg = EndsWithNoCase(path, ".ogg");
    EncoderParts parts;
    const char* container = wma ? "asf" : (ogg ? "ogg" : "wav");
    int rc = avformat_alloc_output_context2(&parts.format, nullptr, container, path.c_str());
    if (rc < 0) return ErrorText(rc);
    const AVCodec* codec = ogg   ? avcodec_find_encoder_by_name("libvorbis")
                           : wma ? avcodec_find_encoder(AV_CODEC_ID_WMAV2)
                                 : avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!codec) return "no encoder for this kind of sound file";
    AVStream* stream = avformat_new_stream(parts.format, nullptr);
    parts.encoder = avcodec_alloc_context3(codec);
    if (!stream || !parts.encoder) return ErrorText(AVERROR(ENOMEM));
    AVCodecContext* c = parts.encoder;
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = sampleRate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = wma ? 64000 * channels : 0;
    c->time_base = AVRational{1, sampleRate};
    if (parts.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(c, codec, nullptr)) < 0) return ErrorText(rc);
    if ((rc = avcodec_parameters_from_context(stream->codecpar, c)) < 0) return ErrorText(rc);
    stream->time_base = c->time_base;
    if ((rc = avio_open(&parts.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return ErrorText(rc);
    if ((rc = avformat_write_header(parts.format, nullptr)) < 0) return ErrorText(rc);

    parts.frame = av_frame_alloc();
    parts.packet = av_packet_alloc();
    if (!parts.frame || !parts.packet) return ErrorText(AVERROR(ENOMEM));
    // Encoders without a fixed frame size (PCM) take any; a whole frame of the fixed size is padded.
    const int frameSize = c->frame_size > 0 ? c->frame_size : 1024;
    const int64_t total = static_cast<int64_t>(samples.size()) / channels;
    for (int64_t at = 0; at < total; at += frameSize) {
        const int n = static_cast<int>(std::min<int64_t>(frameSize, total - at));
        av_frame_unref(parts.frame);
        parts.frame->nb_samples = c->frame_size > 0 ? frameSize : n;
        parts.frame->format = c->sample_fmt;
        parts.frame->sample_rate = sampleRate;
        if ((rc = av_channel_layout_copy(&parts.frame->ch_layout, &c->ch_layout)) < 0) return ErrorText(rc);
        if ((rc = av_frame_get_buffer(parts.frame, 0)) < 0) return ErrorText(rc);
        FillFrame(parts.frame, samples, channels, at, n);
        parts.frame->pts = at;
        if ((rc = avcodec_send_frame(c, parts.frame)) < 0) return ErrorText(rc);
        if ((rc = WritePackets(parts, stream)) < 0) return ErrorText(rc);
    }
    if ((rc = avcodec_send_frame(c, nullptr)) < 0) return ErrorText(rc);
    if ((rc = WritePackets(parts, stream)) < 0) return ErrorText(rc);
    if ((rc = av_write_trailer(parts.format)) < 0) return ErrorText(rc);
    return "";
}

namespace {

// The samples the sink pulls: the mixer's output as 16-bit stereo, mixed on the sink's thread.
class MixedStream : public QIODevice {
public:
    explicit MixedStream(Mixer& mixer) : mixer_(mixer) {}

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 8192 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const int64_t frames = maxSize / (kMixChannels * static_cast<qint64>(sizeof(int16_t)));
        if (frames <= 0) return 0;
        mixed_.resize(static_cast<size_t>(frames) * kMixChannels);
        mixer_.Mix(mixed_.data(), frames);
        auto* out = reinterpret_cast<int16_t*>(data);
        for (size_t i = 0; i < mixed_.size(); ++i)
            out[i] = static_cast<int16_t>(std::lrint(std::clamp(mixed_[i], -1.0f, 1.0f) * 32767.0f));
        return frames * kMixChannels * static_cast<qint64>(sizeof(int16_t));
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Mixer& mixer_;
    std::vector<float> mixed_;
};

} // namespace

// The sink and its stream live on the audio thread; the game thread only starts and stops them.
class QtAudio::Device {
public:
    explicit Device(Mixer& mixer) : mixer_(mixer) {}

    bool Start() {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format;
        format.setSampleRate(kMixRate);
        format.setChannelCount(kMixChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) return false;

        anchor_ = std::make_unique<QObject>();
        anchor_->moveToThread(&thread_);
        thread_.setObjectName("audio");
        thread_.start();
        bool started = false;
        QMetaObject::invokeMethod(
            anchor_.get(),
            [&] {
                stream_ = new MixedStream(mixer_);
                stream_->open(QIODevice::ReadOnly);
                sink_ = new QAudioSink(device, format);
                sink_->setBufferSize(kMixRate * kMixChannels * static_cast<int>(sizeof(int16_t)) / 10);
                sink_->start(stream_);
                started = sink_->error() == QAudio::NoError;
            },
            Qt::BlockingQueuedConnection);
        return started;
    }

    ~Device() {
        if (thread_.isRunning()) {
            QMetaObject::invokeMethod(
                anchor_.get(),
                [this] {
                    if (sink_) sink_->stop();
                    delete sink_;
                    delete stream_;
                    sink_ = nullptr;
                    stream_ = nullptr;
                    anchor_.reset(); // made on the game thread, but it lives here now
                },
                Qt::BlockingQueuedConnection);
            thread_.quit();
            thread_.wait();
        }
    }

    // Holds the sink where it is, or lets it go on.
    void SetSuspended(bool suspended) {
        QMetaObject::invokeMethod(
            anchor_.get(),
            [this, suspended] {
                if (!sink_) return;
                if (suspended)
                    sink_->suspend();
                else
                    sink_->resume();
            },
            Qt::BlockingQueuedConnection);
    }

private:
    Mixer& mixer_;
    QThread thread_;
    std::unique_ptr<QObject> anchor_;
    QAudioSink* sink_ = nullptr;
    MixedStream* stream_ = nullptr;
};

// A voice heard through the device and counted by the clock: every change goes to both, every question
// is answered by the counted one.
class QtAudio::PairedVoice : public Voice {
public:
    PairedVoice(std::unique_ptr<Voice> heard, std::unique_ptr<Voice> counted)
        : heard_(std::move(heard)), counted_(std::move(counted)) {}
    void Play() override {
        heard_->Play();
        counted_->Play();
    }
    void Pause() override {
        heard_->Pause();
        counted_->Pause();
    }
    void Stop() override {
        heard_->Stop();
        counted_->Stop();
    }
    bool Completed() override { return counted_->Completed(); }
    bool WaitCompleted(int32_t timeoutMs) override { return counted_->WaitCompleted(timeoutMs); }
    double DurationSeconds() const override { return counted_->DurationSeconds(); }
    double PositionSeconds() override { return counted_->PositionSeconds(); }
    void SetPositionSeconds(double seconds) override {
        heard_->SetPositionSeconds(seconds);
        counted_->SetPositionSeconds(seconds);
    }
    void SetRate(double factor) override {
        heard_->SetRate(factor);
        counted_->SetRate(factor);
    }
    void SetVolume(int32_t hundredthsDb) override { heard_->SetVolume(hundredthsDb); }
    void SetBalance(int32_t hundredthsDb) override { heard_->SetBalance(hundredthsDb); }

private:
    std::unique_ptr<Voice> heard_;
    std::unique_ptr<Voice> counted_;
};

QtAudio::QtAudio() {
    counted_.SetBeforeVoiceCall([this] { countedClock_.CatchUp(Time().NowMs()); });
    // QMediaDevices and the sink's thread need a running Qt application; without one (or without a device)
    // nothing is heard and the game goes on by the counted voices alone.
    if (QCoreApplication::instance()) {
        device_ = std::make_unique<Device>(mixer_);
        if (!device_->Start()) device_.reset();
    }
}

QtAudio::~QtAudio() {
    counted_.SetBeforeVoiceCall({});
    device_.reset();
}

bool QtAudio::HasDevice() const { return device_ != nullptr; }

OpenedSound QtAudio::Open(std::string_view realPath) { return DecodeSoundFile(realPath); }

std::unique_ptr<Voice> QtAudio::CreateVoice(std::shared_ptr<SoundSource> source) {
    auto counted = counted_.CreateVoice(source);
    return std::make_unique<PairedVoice>(mixer_.CreateVoice(std::move(source)), std::move(counted));
}

void QtAudio::SetPaused(bool paused) {
    if (device_) device_->SetSuspended(paused);
}

void QtAudio::SetMasterVolume(int32_t hundredthsDb) { mixer_.SetMasterVolume(hundredthsDb); }

} // namespace cb::platform
