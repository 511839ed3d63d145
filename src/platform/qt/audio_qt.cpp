// Sound files decoded and written with FFmpeg, and the mixer played through the sound server's stream.
#include "platform/qt/audio_qt.h"

#include "platform/services.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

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

// The sound server's stream (PulseAudio's, or PipeWire's in its place), fed on libpulse's own thread.
//
// The stream keeps kDeviceBufferMs of samples ahead of the speakers and asks for more each time
// kDeviceRequestMs of them have been played; the output mixes them right there, in the request. Nothing else
// wakes this thread: no timer, no polling. A held stream (corked) asks for nothing at all. The game thread
// reaches the thread only through a pipe (Poke), so it never waits for the server or for a mix.
class QtAudio::PulseDevice : public SoundDevice {
public:
    explicit PulseDevice(DeviceOutput& output) : output_(output) {}
    ~PulseDevice() override { Stop(); }
    PulseDevice(const PulseDevice&) = delete;
    PulseDevice& operator=(const PulseDevice&) = delete;

    // Starts connecting to the server; the stream opens when it answers, so a slow or missing server never
    // holds up the game. False when not even that could begin.
    bool Start() {
        if (::pipe2(poke_, O_NONBLOCK | O_CLOEXEC) != 0) return false;
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return false;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Critterbet");
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
        context_ = pa_context_new_with_proplist(api, "Critterbet", properties);
        pa_proplist_free(properties);
        if (!context_) return false;
        pa_context_set_state_callback(context_, &ContextChanged, this);
        // A server is started by the desktop session, not by a game.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            Report("no sound server", pa_context_errno(context_));
            return false;
        }
        pokeEvent_ = api->io_new(api, poke_[0], PA_IO_EVENT_INPUT, &Poked, this);
        if (!pokeEvent_ || pa_threaded_mainloop_start(loop_) < 0) return false;
        running_ = true;
        return true;
    }

    void Poke() override {
        const char byte = 1;
        // A full pipe already holds a poke that has not been read.
        [[maybe_unused]] const ssize_t written = ::write(poke_[1], &byte, 1);
    }

    // On the loop's thread (from Fill or Apply).
    void Hold(bool hold, bool drop) override {
        hold_ = hold;
        dropPending_ = dropPending_ || drop;
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) ApplyHold();
    }

private:
    void Stop() {
        if (loop_) {
            if (running_) pa_threaded_mainloop_lock(loop_);
            if (stream_) {
                pa_stream_set_write_callback(stream_, nullptr, nullptr);
                pa_stream_set_state_callback(stream_, nullptr, nullptr);
                pa_stream_disconnect(stream_);
                pa_stream_unref(stream_);
                stream_ = nullptr;
            }
            if (context_) {
                pa_context_set_state_callback(context_, nullptr, nullptr);
                pa_context_disconnect(context_);
                pa_context_unref(context_);
                context_ = nullptr;
            }
            if (pokeEvent_) pa_threaded_mainloop_get_api(loop_)->io_free(pokeEvent_);
            pokeEvent_ = nullptr;
            if (running_) {
                pa_threaded_mainloop_unlock(loop_);
                pa_threaded_mainloop_stop(loop_);
            }
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
        }
        for (int& fd : poke_)
            if (fd >= 0) ::close(std::exchange(fd, -1));
    }

    // Once: a connection that fails at once also reports its failed state.
    void Report(const char* what, int error) {
        if (std::exchange(reported_, true)) return;
        std::fprintf(stderr, "critterbet: %s (%s): the game goes on without sound\n", what,
                     pa_strerror(error));
    }

    void OpenStream() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kMixRate, kMixChannels};
        stream_ = pa_stream_new(context_, "Critterbet", &spec, nullptr);
        if (!stream_) {
            Report("the sound server refused a stream", pa_context_errno(context_));
            return;
        }
        pa_stream_set_write_callback(stream_, &Requested, this);
        pa_stream_set_state_callback(stream_, &StreamChanged, this);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<uint32_t>(-1);
        buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kDeviceBufferMs * 1000, &spec));
        buffer.prebuf = static_cast<uint32_t>(-1);
        buffer.minreq = static_cast<uint32_t>(pa_usec_to_bytes(kDeviceRequestMs * 1000, &spec));
        buffer.fragsize = static_cast<uint32_t>(-1);
        // The buffer counts the server's own latency in: what is asked for is what is heard.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
        if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0)
            Report("the sound server refused a stream", pa_context_errno(context_));
    }

    void ApplyHold() {
        if (dropPending_ && !hold_) pa_operation_unref(pa_stream_flush(stream_, nullptr, nullptr));
        if (!hold_) dropPending_ = false;
        if (pa_operation* o = pa_stream_cork(stream_, hold_ ? 1 : 0, nullptr, nullptr)) pa_operation_unref(o);
    }

    static void ContextChanged(pa_context* context, void* self) {
        auto& device = *static_cast<PulseDevice*>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            device.OpenStream();
            break;
        case PA_CONTEXT_FAILED:
            device.Report(device.stream_ ? "the sound server went away" : "no sound server",
                          pa_context_errno(context));
            break;
        default:
            break;
        }
    }

    static void StreamChanged(pa_stream* stream, void* self) {
        auto& device = *static_cast<PulseDevice*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_READY)
            device.ApplyHold();
        else if (state == PA_STREAM_FAILED)
            device.Report("the sound stream failed", pa_context_errno(device.context_));
    }

    static void Requested(pa_stream* stream, size_t bytes, void* self) {
        auto& device = *static_cast<PulseDevice*>(self);
        constexpr size_t kFrameBytes = kMixChannels * sizeof(int16_t);
        while (bytes >= kFrameBytes) {
            void* data = nullptr;
            size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
            size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
            if (size == 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            device.output_.Fill(static_cast<int16_t*>(data), static_cast<int64_t>(size / kFrameBytes));
            if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= size;
        }
    }

    static void Poked(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
        char bytes[64];
        while (::read(fd, bytes, sizeof bytes) > 0) {
        }
        static_cast<PulseDevice*>(self)->output_.Apply();
    }

    DeviceOutput& output_;
    int poke_[2] = {-1, -1};
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_io_event* pokeEvent_ = nullptr;
    bool running_ = false;
    bool reported_ = false;
    // The loop's thread only: what the output last asked for.
    bool hold_ = true;
    bool dropPending_ = false;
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

QtAudio::QtAudio() : output_(mixer_, 2 * int64_t{kMixRate} * kDeviceBufferMs / 1000) {
    counted_.SetBeforeVoiceCall([this] { countedClock_.CatchUp(Time().NowMs()); });
    // Without a sound server nothing is heard and the game goes on by the counted voices alone.
    device_ = std::make_unique<PulseDevice>(output_);
    output_.Attach(device_.get());
    if (!device_->Start()) {
        device_.reset();
        output_.Attach(nullptr);
    }
}

QtAudio::~QtAudio() {
    counted_.SetBeforeVoiceCall({});
    device_.reset(); // its thread ends before the output it fills goes
    output_.Attach(nullptr);
}

bool QtAudio::HasDevice() const { return device_ != nullptr; }

OpenedSound QtAudio::Open(std::string_view realPath) { return DecodeSoundFile(realPath); }

std::unique_ptr<Voice> QtAudio::CreateVoice(std::shared_ptr<SoundSource> source) {
    auto counted = counted_.CreateVoice(source);
    return std::make_unique<PairedVoice>(mixer_.CreateVoice(std::move(source)), std::move(counted));
}

void QtAudio::SetPaused(bool paused) { output_.SetPaused(paused); }

void QtAudio::SetMasterVolume(int32_t hundredthsDb) {
    mixer_.SetMasterVolume(hundredthsDb);
    output_.Wake();
}

void QtAudio::SetMuted(bool muted) {
    mixer_.SetMuted(muted);
    output_.Wake();
}

bool QtAudio::Resting() const { return output_.Resting(); }

} // namespace cb::platform
