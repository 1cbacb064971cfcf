#pragma once
// The GStreamer side of a device: a fixed chain for MPEG audio files on the default audio
// output. Each file is a part (a source of the file's audio without its tags, MPEG audio parser
// and decoder) feeding a concat, which plays its parts one after the other into one converter,
// volume and output. When the data of its file runs out it can chain one more part into the
// same output stream, and it tells from the output's clock which of its files is heard and
// where: the output buffer is deep, so the decoders run seconds ahead of the sound and their
// own positions say nothing about what is heard.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

namespace tunvera::platform::mci {

class Stream {
public:
    // What a look at the bus found.
    enum class Event { None, End, Error, ClockLost };

    // A stream paused on the first sample of the file (preroll), or nullptr and an MCI error.
    static std::unique_ptr<Stream> Open(const std::filesystem::path& file, double level,
                                        int* error);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The duration GStreamer reports for the file being heard, in nanoseconds; 0 when none.
    std::int64_t ReportedDuration();
    // Where the heard file stands, in nanoseconds, while the stream runs; nothing otherwise.
    std::optional<std::int64_t> HeardPosition();

    bool Run();
    void Halt();
    void Release();
    // Whether the stream has ever been set running: its output has sounded.
    bool Played() const { return played_; }
    // A flushing seek within the heard file; only before anything was chained.
    bool Seek(std::int64_t nanoseconds, bool accurate);
    // The next message of interest on the bus. A chained file that fails is dropped here
    // (the heard one plays on to its end); only the heard file's errors come out.
    Event Next();
    void SetLevel(double level);

    // The file to chain when the heard one's data runs out; nothing for none. What was chained
    // already stays chained.
    void SetCue(const std::optional<std::filesystem::path>& file);
    // The file chained behind the heard one, while it has not failed.
    std::optional<std::filesystem::path> Successor();
    // Whether anything was chained behind the heard file, failed or not.
    bool Chained();
    // The chained file's data has reached the output (so GStreamer answers for it).
    bool SuccessorArrived();
    // The chained file has reached the output and its first sample has been heard.
    bool SuccessorHeard();
    // The chained file becomes the heard one (a device takes the stream over).
    void Advance();

private:
    struct Item {
        std::filesystem::path file;
        GstElement* part = nullptr; // the file's part, held by the pipeline
        unsigned group = 0;         // the stream-start group at the output; 0 before it arrived
        std::int64_t base = -1;     // running time where its latest segment starts; -1 before
        std::int64_t time = 0;      // that segment's stream time
        bool failed = false;
    };

    Stream(GstElement* pipeline, GstElement* concat, GstElement* volume,
           const std::filesystem::path& file);
    // Builds the file's part and links it to a new input of the concat; false if it cannot.
    bool AddPart(Item& item);
    void RemovePart(GstElement* part);
    int Preroll();
    std::optional<std::int64_t> RunningTime();
    void ApplyLevel();

    friend struct StreamHooks; // GStreamer's callbacks, on its streaming threads

    GstElement* pipeline_;
    GstBus* bus_;
    GstElement* concat_;
    GstElement* volume_; // software volume, used when the output has no stream volume
    bool played_ = false;

    // The output is PulseAudio's (pulsesink).
    bool ToPulse();

    std::mutex mutex_; // what the streaming threads touch, below
    GstElement* sink_ = nullptr;
    bool sinkHasVolume_ = true;
    double level_ = 1.0;
    std::optional<std::filesystem::path> cue_;
    Item heard_;
    std::optional<Item> successor_;
    unsigned lastGroup_ = 0; // the group whose segments reach the output now
};

} // namespace tunvera::platform::mci
