/*
 * Turns command-line operands into an ordered list of pictures and then answers what those
 * pictures read and write. Each operand is tried as a wildcard first; if it is no pattern, or for
 * each match of one, AddInput either scans a folder or takes the path as a picture. All of them
 * append to one Inputs, so pictures, notes and failures keep the order of the command line. The
 * remaining functions only read the finished list, to build output paths, find name clashes and
 * collect the files a run reads. Outputs and clashes are derived from baseName, so a caller that
 * changes it has to do so before asking.
 */
#include "cli/inputs.hpp"

#include "convert/output_names.hpp"
#include "language/language.hpp"
#include "platform/folder_list.hpp"
#include "platform/path_text.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace korvane::cli {

namespace {

// The extensions of the files a folder stands for, in lower case.
constexpr std::string_view kPictureExtensions[] = {".bmp", ".png"};

// Only `text` is folded, so `lowerEnding` has to be in lower case already or it never matches.
// Folding covers A to Z alone and leaves other bytes as they are: "A.BMP" matches ".bmp".
bool EndsWithIgnoringCase(std::string_view text, std::string_view lowerEnding)
{
    if (text.size() < lowerEnding.size())
        return false;
    const std::string_view end = text.substr(text.size() - lowerEnding.size());
    return std::equal(end.begin(), end.end(), lowerEnding.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// Name order: as the system compares names (ignoring case on Windows), then
// byte by byte so that the order is total.
void SortByName(std::vector<std::string>& names)
{
    // The key is computed once a name rather than in each comparison. Pairs compare by key first
    // and by the name itself on a tie, which gives the total order.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.emplace_back(platform::FileNameKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
}

void ScanFolder(const std::string& folder, Inputs& result)
{
    std::vector<std::string> names;
    platform::FileError error;
    if (!platform::ListFiles(folder, names, error)) {
        result.failures.push_back(
            platform::PathToUtf8(folder) + ": " +
            language::Tr("cannot read the folder ({reason})", {{"reason", platform::DescribeFileError(error)}}));
        return;
    }
    // Filtering and sorting have to be finished before `outputOf` is filled, because that map
    // keeps pointers to the elements of `names`.
    std::erase_if(names, [](const std::string& name) { return !IsPictureFileName(name); });
    SortByName(names);
    if (names.empty()) {
        result.notes.push_back(platform::PathToUtf8(folder) + ": " +
                               std::string(language::Tr("no BMP or PNG file in this folder")));
        return;
    }

    // Every name that an output of a picture of this folder would have, with
    // that picture: a file of such a name was most likely written by an
    // earlier run into this folder, and converting it would pile up
    // NAME_F_F.bmp and the like with every run.
    std::map<std::string, const std::string*> outputOf;
    // The suffixes of all kinds count here, not just those this run asks for, since an earlier run
    // may have used other options. emplace keeps the first entry, so when a.bmp and a.png share a
    // stem, a.bmp is the one named in the note.
    for (const std::string& name : names) {
        const std::string stem = DefaultBaseName(name);
        for (const Kind kind : kKindsInOrder) {
            for (const std::string_view suffix : KindSuffixes(kind))
                outputOf.emplace(platform::FileNameKey(stem + std::string(suffix)), &name);
        }
    }
    for (const std::string& name : names) {
        const auto owner = outputOf.find(platform::FileNameKey(name));
        // Comparing addresses keeps a picture whose only match is a name derived from itself. The
        // map was built from all the names, including ones skipped here, so an output of an output
        // is left out as well.
        if (owner != outputOf.end() && owner->second != &name) {
            result.notes.push_back(
                platform::PathToUtf8(platform::InFolder(folder, name)) + ": " +
                language::Tr("skipped: named like an output of {picture}",
                             {{"picture", platform::PathToUtf8(platform::InFolder(folder, *owner->second))}}));
            continue;
        }
        result.pictures.push_back({platform::InFolder(folder, name), DefaultBaseName(name)});
    }
}

void AddInput(const std::string& input, Inputs& result)
{
    if (platform::IsFolder(input.c_str())) {
        // Recorded before the scan, so a folder that cannot be listed or holds no picture is still
        // in `folders`, which main hands to the watch.
        result.folders.push_back(input);
        ScanFolder(input, result);
    } else {
        result.pictures.push_back({input, DefaultBaseName(input)});
    }
}

// What a pattern stands for, as a shell would expand it where the shell does
// not (Windows): the matching entries in name order. False when `pattern` is
// no pattern but a name.
bool ExpandWildcard(const std::string& pattern, Inputs& result)
{
    std::optional<std::vector<std::string>> names = platform::MatchWildcard(pattern);
    if (!names)
        return false;
    if (names->empty()) {
        // Returning true with no match keeps ResolveInputs from taking the pattern as a file name
        // and adding a second failure for it.
        result.failures.push_back(platform::PathToUtf8(pattern) + ": " + std::string(language::Tr("no file matches")));
        return true;
    }
    const std::string folder = pattern.substr(0, platform::FolderPartLength(pattern));
    SortByName(*names);
    for (const std::string& name : *names)
        AddInput(folder + name, result);
    return true;
}

} // namespace

bool IsPictureFileName(std::string_view name)
{
    if (name.empty() || name.front() == '.')
        return false;
    for (const std::string_view extension : kPictureExtensions) {
        if (name.size() > extension.size() && EndsWithIgnoringCase(name, extension))
            return true;
    }
    return false;
}

Inputs ResolveInputs(const std::vector<std::string>& inputs)
{
    Inputs result;
    // Duplicates are kept: a path given twice becomes two pictures with the same main name.
    for (const std::string& input : inputs) {
        if (!ExpandWildcard(input, result))
            AddInput(input, result);
    }
    return result;
}

platform::FileSet RunInputs(const std::vector<Picture>& pictures, const ReductionRequest& reduction)
{
    platform::FileSet inputs;
    for (const Picture& picture : pictures)
        inputs.Add(picture.path);
    for (const std::string& file : reduction.FilesRead())
        inputs.Add(file);
    return inputs;
}

std::vector<std::string> PictureOutputs(const Picture& picture, const ConversionRequest& request)
{
    // A copy, because OutputPath takes the main name from the request; the output folder and other
    // settings stay the caller's.
    ConversionRequest where = request;
    where.m_strBaseName = picture.baseName;
    std::vector<std::string> paths;
    for (const Kind kind : kKindsInOrder) {
        if (!(request.*KindFlag(kind)))
            continue;
        for (const std::string_view suffix : KindSuffixes(kind)) {
            std::string path = OutputPath(where, suffix);
            // A linear search rather than a set, since the order written must survive: the first
            // path becomes the first target of a depfile rule.
            if (std::find(paths.begin(), paths.end(), path) == paths.end())
                paths.push_back(std::move(path));
        }
    }
    return paths;
}

namespace {

// One name for each picture, in the same order, so an index in an OutputClash is also an index
// into `pictures`.
std::vector<std::string> BaseNames(const std::vector<Picture>& pictures)
{
    std::vector<std::string> baseNames;
    for (const Picture& picture : pictures)
        baseNames.push_back(picture.baseName);
    return baseNames;
}

std::string DescribeClash(const std::vector<Picture>& pictures, const std::string& folder,
                          const std::optional<OutputClash>& clash)
{
    if (!clash)
        return {};
    ConversionRequest where;
    where.m_strOutFolder = folder;
    where.m_strBaseName = pictures[clash->second].baseName;
    return language::Tr("{first} and {second} would both write {file}; convert them into different folders (-o) or "
                        "in separate runs",
                        {{"first", platform::PathToUtf8(pictures[clash->first].path)},
                         {"second", platform::PathToUtf8(pictures[clash->second].path)},
                         {"file", platform::PathToUtf8(OutputPath(where, clash->suffix))}});
}

} // namespace

std::string FindOutputClash(const std::vector<Picture>& pictures, const ConversionRequest& request)
{
    return DescribeClash(pictures, request.m_strOutFolder, korvane::FindOutputClash(BaseNames(pictures), request));
}

std::string FindOutputClash(const std::vector<Picture>& pictures, const std::string& folder,
                            std::span<const std::string_view> suffixes)
{
    // The qualification is needed: an unqualified call would find only this namespace's overloads,
    // which take pictures instead of names.
    return DescribeClash(pictures, folder, korvane::FindOutputClash(BaseNames(pictures), suffixes));
}

} // namespace korvane::cli
