/*
 * Plays mono float samples on the default output and captures the default input as mono floats,
 * through shared-mode WASAPI streams in each device's own mix format. Both entry points set up COM
 * for the calling thread with ComScope, open the stream with OpenStream, and then poll the device
 * every few milliseconds. Playback fills whatever room the buffer has from the PlaybackSource;
 * capture drains every waiting packet into `hear`. Spread and MixDown convert between mono floats
 * and the device's interleaved 32-bit float or 16-bit integer frames. Any other mix format is
 * refused.
 */
#include "win32/wasapi.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <memory>
#include <vector>

#include "win32/windows_api.h"

namespace kirune::win32 {

namespace {

struct ReleaseInterface {
    // Lets unique_ptr hold COM interfaces: each ComPtr gives up its one reference with Release
    // when it goes.
    void operator()(IUnknown* object) const { object->Release(); }
};

template <typename Interface>
using ComPtr = std::unique_ptr<Interface, ReleaseInterface>;

struct FreeTaskMemory {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};

// COM on this thread for as long as it lives.
class ComScope {
  public:
    // Remembers whether initialisation succeeded, because CoUninitialize must only balance a
    // successful CoInitializeEx.
    ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComScope() {
        if (ok_) {
            CoUninitialize();
        }
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

  private:
    bool ok_;
};

// The same give-up time as the other platform: a device that takes no sound for this long
// does not answer.
constexpr ULONGLONG kGiveUpMilliseconds = 8000;
// Buffer length, in units of 100 ns: enough that a late turn of a busy machine leaves no hole,
// short enough that Stop is heard within a tenth of a second.
constexpr REFERENCE_TIME kBufferTime = 100 * 10000;
// Listening reads each packet as it comes, so a long buffer adds no delay; it only keeps a
// slow first turn of the decoder (its tone search) from losing the sound meanwhile.
constexpr REFERENCE_TIME kCaptureBufferTime = 1000 * 10000;
// Both loops sleep this long between polls. Against the 100 ms playback buffer (100 * 10000 units
// of 100 ns), the device is checked about twenty times per buffer.
constexpr DWORD kPollMilliseconds = 5;

template <typename Interface>
ComPtr<Interface> Activate(IMMDevice& device) {
    // On success the returned ComPtr owns the one reference that Activate gave; on failure the
    // result is empty.
    Interface* object = nullptr;
    if (FAILED(device.Activate(__uuidof(Interface), CLSCTX_ALL, nullptr,
                               reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return ComPtr<Interface>(object);
}

ComPtr<IMMDevice> DefaultDevice(EDataFlow flow) {
    IMMDeviceEnumerator* enumerator = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(&enumerator)))) {
        return nullptr;
    }
    // Owns the enumerator so it is released on both return paths below; the device it hands out
    // holds its own reference.
    const ComPtr<IMMDeviceEnumerator> owner(enumerator);
    IMMDevice* device = nullptr;
    // eConsole asks for the default endpoint for the console role.
    if (FAILED(enumerator->GetDefaultAudioEndpoint(flow, eConsole, &device))) {
        return nullptr;
    }
    return ComPtr<IMMDevice>(device);
}

// The sample types a shared-mode mix format comes in.
enum class SampleType { Float, Int16, Other };

SampleType TypeOf(const WAVEFORMATEX& format) {
    GUID subtype{};
    // The subtype is read only when the tag is WAVE_FORMAT_EXTENSIBLE, whose structure begins with
    // a WAVEFORMATEX.
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        subtype = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format).SubFormat;
    }
    const bool isFloat = format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT ||
                         (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
                          IsEqualGUID(subtype, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT));
    const bool isPcm =
        format.wFormatTag == WAVE_FORMAT_PCM || (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
                                                 IsEqualGUID(subtype, KSDATAFORMAT_SUBTYPE_PCM));
    // Only 32-bit float and 16-bit integer are handled. A 24-bit PCM mix format, for example, is
    // Other, and the stream is not opened.
    if (isFloat && format.wBitsPerSample == 32) {
        return SampleType::Float;
    }
    if (isPcm && format.wBitsPerSample == 16) {
        return SampleType::Int16;
    }
    return SampleType::Other;
}

// Mono samples into every channel of the device's frames.
void Spread(std::span<const float> mono, const WAVEFORMATEX& format, SampleType type,
            BYTE* frames) {
    // Frames are interleaved: sample i of channel c sits at index i * channels + c, so with two
    // channels sample 3 fills indices 6 and 7.
    const std::size_t channels = format.nChannels;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            if (type == SampleType::Float) {
                reinterpret_cast<float*>(frames)[i * channels + c] = mono[i];
            } else {
                // Integer devices get the sample scaled by 32767, so 0.5 becomes 16383 after
                // truncation.
                reinterpret_cast<std::int16_t*>(frames)[i * channels + c] =
                    static_cast<std::int16_t>(mono[i] * 32767.0f);
            }
        }
    }
}

// The device's frames mixed down to mono samples.
void MixDown(const BYTE* frames, std::size_t count, const WAVEFORMATEX& format, SampleType type,
             std::vector<float>& mono) {
    const std::size_t channels = format.nChannels;
    // Sized to the packet's frame count, reusing the vector's storage from one packet to the next.
    mono.assign(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += type == SampleType::Float
                       ? reinterpret_cast<const float*>(frames)[i * channels + c]
                       : reinterpret_cast<const std::int16_t*>(frames)[i * channels + c] / 32768.0f;
        }
        // Channels are averaged: stereo samples 0.2 and 0.4 give 0.3. A 16-bit value of 16384
        // counts as 0.5 before averaging.
        mono[i] = sum / static_cast<float>(channels);
    }
}

// A shared-mode stream on the default device of `flow`, in its mix format.
struct Stream {
    ComPtr<IAudioClient> client;
    std::unique_ptr<WAVEFORMATEX, FreeTaskMemory> format;
    SampleType type = SampleType::Other;
};

bool OpenStream(EDataFlow flow, REFERENCE_TIME bufferTime, Stream& stream, bool& noDevice) {
    // Stays true until the mix format is known. Failing to find, activate or query the device
    // counts as no device; an unsupported format or a failed Initialize does not.
    noDevice = true;
    ComPtr<IMMDevice> device = DefaultDevice(flow);
    if (!device) {
        return false;
    }
    stream.client = Activate<IAudioClient>(*device);
    WAVEFORMATEX* format = nullptr;
    if (!stream.client || FAILED(stream.client->GetMixFormat(&format))) {
        return false;
    }
    // GetMixFormat allocates the format with CoTaskMemAlloc, so the stream frees it with
    // CoTaskMemFree.
    stream.format.reset(format);
    noDevice = false;
    stream.type = TypeOf(*format);
    return stream.type != SampleType::Other &&
           SUCCEEDED(stream.client->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, bufferTime, 0, format,
                                               nullptr));
}

}  // namespace

bool PlayOnDefaultOutput(PlaybackSource& source, const std::atomic<bool>& stop,
                         SoundFailure& failure) {
    const ComScope com;
    Stream stream;
    bool noDevice = false;
    UINT32 bufferFrames = 0;
    IAudioRenderClient* renderer = nullptr;
    // Each step runs only if the previous one succeeded, and any failure ends playback before the
    // source is opened.
    if (!OpenStream(eRender, kBufferTime, stream, noDevice) ||
        FAILED(stream.client->GetBufferSize(&bufferFrames)) ||
        FAILED(stream.client->GetService(__uuidof(IAudioRenderClient),
                                         reinterpret_cast<void**>(&renderer)))) {
        failure = noDevice ? SoundFailure::NoDevice : SoundFailure::Refused;
        return false;
    }
    const ComPtr<IAudioRenderClient> render(renderer);
    // The source learns the device's rate before anything is rendered, as PlaybackSource requires.
    source.open(static_cast<int>(stream.format->nSamplesPerSec));

    // A block never exceeds bufferFrames, the most room that GetCurrentPadding can leave.
    std::vector<float> block(bufferFrames);
    bool ended = false;
    bool fading = false;
    bool started = false;
    UINT32 lastPadding = 0;
    ULONGLONG lastProgress = GetTickCount64();
    for (;;) {
        // fadeOut is called at most once, and never after the source has already ended.
        if (stop && !fading && !ended) {
            source.fadeOut();
            fading = true;
        }
        UINT32 padding = 0;
        if (FAILED(stream.client->GetCurrentPadding(&padding))) {
            failure = SoundFailure::Refused;
            return false;
        }
        // Once the source has ended, the loop waits until the device has played out every queued
        // frame.
        if (ended && padding == 0) {
            break;
        }
        // Room is the free part of the buffer: with 4800 frames and 1200 still queued, 3600 new
        // frames are written.
        const UINT32 room = bufferFrames - padding;
        if (room > 0 && !ended) {
            BYTE* frames = nullptr;
            if (FAILED(render->GetBuffer(room, &frames))) {
                failure = SoundFailure::Refused;
                return false;
            }
            const std::span<float> samples(block.data(), room);
            const std::size_t rendered = source.render(samples);
            // A short render is padded with silence because the whole room was taken from
            // GetBuffer and is released. The shortfall marks the end of the sound.
            std::fill(samples.begin() + static_cast<std::ptrdiff_t>(rendered), samples.end(), 0.0f);
            ended = rendered < room;
            Spread(samples, *stream.format, stream.type, frames);
            render->ReleaseBuffer(room, 0);
        }
        // Start comes after the first fill, so the device begins with sound already queued.
        if (!started) {
            if (FAILED(stream.client->Start())) {
                failure = SoundFailure::Refused;
                return false;
            }
            started = true;
        }
        const ULONGLONG now = GetTickCount64();
        // Progress means the queue changed or ran empty. A queue stuck at the same nonzero level
        // for over eight seconds means the device has stopped taking sound, and playback gives up.
        if (padding != lastPadding || padding == 0) {
            lastProgress = now;
            lastPadding = padding;
        } else if (now - lastProgress > kGiveUpMilliseconds) {
            stream.client->Stop();
            failure = SoundFailure::NoAnswer;
            return false;
        }
        Sleep(kPollMilliseconds);
    }
    stream.client->Stop();
    return true;
}

bool ListenOnDefaultInput(const std::function<void(int sampleRate)>& open,
                          const std::function<void(std::span<const float> samples)>& hear,
                          const std::atomic<bool>& stop, ListenFailure& failure) {
    const ComScope com;
    Stream stream;
    bool noDevice = false;
    IAudioCaptureClient* capturer = nullptr;
    if (!OpenStream(eCapture, kCaptureBufferTime, stream, noDevice) ||
        FAILED(stream.client->GetService(__uuidof(IAudioCaptureClient),
                                         reinterpret_cast<void**>(&capturer)))) {
        // The same split as for playback: no device until a mix format is known, and a device that
        // would not open after that.
        failure = noDevice ? ListenFailure::NoDevice : ListenFailure::CannotOpen;
        return false;
    }
    const ComPtr<IAudioCaptureClient> capture(capturer);
    // open runs before Start, so the receiver knows the rate before the first samples arrive.
    open(static_cast<int>(stream.format->nSamplesPerSec));
    if (FAILED(stream.client->Start())) {
        failure = ListenFailure::CannotOpen;
        return false;
    }
    std::vector<float> mono;
    while (!stop) {
        UINT32 packet = 0;
        // Drains every waiting packet before sleeping; a failed GetNextPacketSize just ends this
        // round.
        while (SUCCEEDED(capture->GetNextPacketSize(&packet)) && packet > 0) {
            BYTE* frames = nullptr;
            UINT32 count = 0;
            DWORD flags = 0;
            if (FAILED(capture->GetBuffer(&frames, &count, &flags, nullptr, nullptr))) {
                break;
            }
            // A packet flagged silent is passed on as zeros of the same length, and its frames are
            // not read.
            if (flags & AUDCLNT_BUFFERFLAGS_SILENT) {
                mono.assign(count, 0.0f);
            } else {
                MixDown(frames, count, *stream.format, stream.type, mono);
            }
            // The buffer goes back to the device before `hear` runs, so the device can keep
            // filling while the mono copy is processed.
            capture->ReleaseBuffer(count);
            hear(mono);
        }
        Sleep(kPollMilliseconds);
    }
    // Reached only once stop is set. Stopping is not a failure, so the result is true.
    stream.client->Stop();
    return true;
}

}  // namespace kirune::win32
