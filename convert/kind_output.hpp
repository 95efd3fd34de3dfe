#pragma once
// Where a kind's files go. Each kind decides its checks, its bytes, its
// messages and their order once, on a loaded record; its file converter hands
// it a FileOutput, which writes each file to the request's output path, and
// ConvertInMemory a MemoryOutput, which keeps each file's bytes.

#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "image/byte_sink.hpp"
#include "platform/file_error.hpp"
#include "platform/output_file.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class SharedSource;

class KindOutput {
public:
    virtual ~KindOutput() = default;

    // False when a file of one of `suffixes` would take the place of an
    // input; the failure is reported, and the kind must write nothing.
    virtual bool SparesInputs(std::initializer_list<std::string_view> suffixes, MessageSink& messages) = 0;
    // True when the file of `suffix` already holds what the kind would write
    // into it: the ".GRP" that the other flat kind of the same command wrote
    // from the same record.
    virtual bool Holds(std::string_view suffix) const = 0;

    // Makes the file of `suffix`, `size` bytes long when that is known
    // beforehand (0 when not), from what `fill` puts into its sink. Returns
    // false when the file could not be made or finished; `error` then says
    // why, and the target keeps what it held.
    template <typename Fill>
    bool Write(std::string_view suffix, std::size_t size, platform::FileError& error, Fill fill)
    {
        return WriteIfKept(suffix, size, error, [&fill](ByteSink& out) {
                   fill(out);
                   return true;
               }) == Made::kWritten;
    }

    enum class Made { kWritten, kFailed, kDropped };
    // As Write, but `fill` returns whether the file is to be finished: when
    // it returns false the file is dropped unfinished (kDropped), and the
    // target keeps what it held.
    template <typename Fill>
    Made WriteIfKept(std::string_view suffix, std::size_t size, platform::FileError& error, Fill fill)
    {
        ByteSink* sink = Open(suffix, size);
        if (sink != nullptr) {
            if (!fill(*sink)) {
                Drop();
                return Made::kDropped;
            }
            if (Commit())
                return Made::kWritten;
        }
        error = Error();
        return Made::kFailed;
    }

protected:
    // A sink for the file of `suffix`; nullptr when it cannot be made.
    virtual ByteSink* Open(std::string_view suffix, std::size_t size) = 0;
    // Finishes the file that Open last gave; false when that failed.
    virtual bool Commit() = 0;
    // Forgets the file that Open last gave, unfinished.
    virtual void Drop() = 0;
    // Why the last Open or Commit failed.
    virtual platform::FileError Error() const = 0;
};

// The request's output paths, each file through an OutputFile: written to a
// temporary file, which replaces the target only when complete.
class FileOutput final : public KindOutput {
public:
    // Which of a kind's files are written; the others are made and dropped.
    // A sprite sheet writes its palette files once, from the sheet, and each
    // frame's picture files under the frame's name.
    enum class Files { kAll, kPictures, kPalettes };

    // `shared`, when given, is the convert command's reading of the source:
    // it learns every file written, and says which are still as written.
    FileOutput(const ConversionRequest& request, SharedSource* shared, Files files = Files::kAll)
        : request_(request), shared_(shared), files_(files)
    {
    }

    bool SparesInputs(std::initializer_list<std::string_view> suffixes, MessageSink& messages) override;
    bool Holds(std::string_view suffix) const override;

private:
    ByteSink* Open(std::string_view suffix, std::size_t size) override;
    bool Commit() override;
    void Drop() override;
    platform::FileError Error() const override { return error_; }

    // Whether the file of `suffix` is written (see Files).
    bool Writes(std::string_view suffix) const;

    const ConversionRequest& request_;
    SharedSource* shared_;
    Files files_;
    bool grpWritten_ = false; // without `shared`: this output wrote the ".GRP"
    std::string_view suffix_;
    std::string path_;
    std::optional<platform::OutputFile> file_;
    std::optional<FileSink> sink_;
    DiscardSink dropped_; // a file of a suffix not written
    platform::FileError error_;
};

// One file a kind made in memory.
struct MemoryFile {
    std::string_view suffix; // one of request.hpp's suffixes
    std::vector<std::uint8_t> bytes;
};

// Every file kept in memory, in the order the kind writes them. Nothing is
// an input and nothing is written yet, so every file is made.
class MemoryOutput final : public KindOutput {
public:
    bool SparesInputs(std::initializer_list<std::string_view>, MessageSink&) override { return true; }
    bool Holds(std::string_view) const override { return false; }

    std::vector<MemoryFile> TakeFiles() { return std::move(files_); }

private:
    ByteSink* Open(std::string_view suffix, std::size_t size) override;
    bool Commit() override;
    void Drop() override { sink_.reset(); }
    platform::FileError Error() const override { return {}; }

    std::vector<MemoryFile> files_;
    std::string_view suffix_;
    std::optional<MemorySink> sink_;
};

// Every file made and dropped as it is made: a kind run only for its
// failure and its warnings. Nothing is an input and nothing is written.
class DiscardOutput final : public KindOutput {
public:
    bool SparesInputs(std::initializer_list<std::string_view>, MessageSink&) override { return true; }
    bool Holds(std::string_view) const override { return false; }

private:
    ByteSink* Open(std::string_view, std::size_t) override { return &sink_; }
    bool Commit() override { return true; }
    void Drop() override {}
    platform::FileError Error() const override { return {}; }

    DiscardSink sink_;
};

// Each file handed on as soon as it is complete and let go when the taker
// returns, so that no more than one file of a run is held at a time (a page
// zips each as it comes). Meant for the kinds of one record: a file already
// handed on holds what a later kind makes of the same record (the ".GRP" of
// both flat kinds), and is not made again.
class HandOffOutput final : public KindOutput {
public:
    // Takes a finished file: its suffix and its bytes, which live only for the call.
    using Taker = std::function<void(std::string_view suffix, std::span<const std::uint8_t> bytes)>;

    explicit HandOffOutput(Taker take) : take_(std::move(take)) {}

    bool SparesInputs(std::initializer_list<std::string_view>, MessageSink&) override { return true; }
    bool Holds(std::string_view suffix) const override;

private:
    ByteSink* Open(std::string_view suffix, std::size_t size) override;
    bool Commit() override;
    void Drop() override { sink_.reset(); }
    platform::FileError Error() const override { return {}; }

    Taker take_;
    std::vector<std::string_view> handedOn_;
    std::string_view suffix_;
    std::optional<MemorySink> sink_;
};

} // namespace korvane
