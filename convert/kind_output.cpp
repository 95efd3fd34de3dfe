#include "convert/kind_output.hpp"

#include "convert/source.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

namespace korvane {

namespace {

// Whether more than one kind writes a file of `suffix` (the ".GRP" of both
// flat kinds): only such a file is ever asked about again (Holds), so only
// it is worth the look at the disk that noting it takes.
bool WrittenByTwoKinds(std::string_view suffix)
{
    int kinds = 0;
    for (const Kind kind : kKindsInOrder) {
        const std::span<const std::string_view> suffixes = KindSuffixes(kind);
        kinds += std::find(suffixes.begin(), suffixes.end(), suffix) != suffixes.end() ? 1 : 0;
    }
    return kinds > 1;
}

} // namespace

bool FileOutput::Writes(std::string_view suffix) const
{
    return files_ == Files::kAll || IsPaletteSuffix(suffix) == (files_ == Files::kPalettes);
}

bool FileOutput::SparesInputs(std::initializer_list<std::string_view> suffixes, MessageSink& messages)
{
    std::vector<std::string_view> written;
    std::copy_if(suffixes.begin(), suffixes.end(), std::back_inserter(written),
                 [this](std::string_view suffix) { return Writes(suffix); });
    return korvane::SparesInputs(request_, written, messages);
}

bool FileOutput::Holds(std::string_view suffix) const
{
    if (!Writes(suffix))
        return false;
    if (shared_ == nullptr)
        return suffix == suffix::kGrp && grpWritten_;
    return shared_->HoldsWritten(OutputPath(request_, suffix));
}

ByteSink* FileOutput::Open(std::string_view suffix, std::size_t)
{
    sink_.reset();
    suffix_ = suffix;
    if (!Writes(suffix))
        return &dropped_;
    path_ = OutputPath(request_, suffix);
    file_.emplace();
    if (!file_->Open(path_)) {
        error_ = file_->Error();
        return nullptr;
    }
    return &sink_.emplace(*file_);
}

bool FileOutput::Commit()
{
    if (!Writes(suffix_))
        return true;
    const bool committed = sink_->Commit();
    if (!committed)
        error_ = file_->Error();
    else if (shared_ != nullptr && WrittenByTwoKinds(suffix_))
        shared_->NoteWritten(path_);
    else if (committed && suffix_ == suffix::kGrp)
        grpWritten_ = true;
    sink_.reset();
    file_.reset();
    return committed;
}

void FileOutput::Drop()
{
    // The temporary file goes with its OutputFile; the target is untouched.
    sink_.reset();
    file_.reset();
}

ByteSink* MemoryOutput::Open(std::string_view suffix, std::size_t size)
{
    suffix_ = suffix;
    return &sink_.emplace(size);
}

bool MemoryOutput::Commit()
{
    files_.push_back({suffix_, sink_->Take()});
    sink_.reset();
    return true;
}

bool HandOffOutput::Holds(std::string_view suffix) const
{
    return std::find(handedOn_.begin(), handedOn_.end(), suffix) != handedOn_.end();
}

ByteSink* HandOffOutput::Open(std::string_view suffix, std::size_t size)
{
    suffix_ = suffix;
    return &sink_.emplace(size);
}

bool HandOffOutput::Commit()
{
    const std::vector<std::uint8_t> bytes = sink_->Take();
    sink_.reset();
    take_(suffix_, bytes);
    handedOn_.push_back(suffix_);
    return true; // and the file's bytes go
}

} // namespace korvane
