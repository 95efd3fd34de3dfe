#include "cli/watch.hpp"

#include "cli/batch.hpp"
#include "cli/depfile.hpp"
#include "cli/reduction_options.hpp"
#include "cli/report.hpp"
#include "language/language.hpp"
#include "platform/console_text.hpp"
#include "platform/path_text.hpp"

#include <algorithm>
#include <cstdio>

namespace korvane::cli {

namespace {

// How long one wait for changes lasts: a stop asked for meanwhile is seen
// within this time (on Linux at once).
constexpr int kWaitMilliseconds = 250;
// After a change, how long further changes are gathered before converting,
// so that a save that writes a file twice, or several files, converts each
// picture once.
constexpr int kSettleMilliseconds = 50;

// The folder part of `path` as a folder of its own ("." for none), and its
// file name.
std::string FolderPart(const std::string& path)
{
    const std::size_t length = platform::FolderPartLength(path);
    return length == 0 ? std::string(".") : path.substr(0, length);
}

std::string NamePart(const std::string& path)
{
    return path.substr(platform::FolderPartLength(path));
}

// "watching 3 pictures in 1 folder; Ctrl-C ends the watch": whole sentences,
// the counts as phrases of their own in the singular or the plural.
std::string WatchingText(std::size_t pictures, std::size_t folders, bool polling)
{
    const std::string count = std::to_string(pictures);
    const std::string pictureText =
        pictures == 1 ? std::string(language::Tr("1 picture")) : language::Tr("{count} pictures", {{"count", count}});
    const std::string folderCount = std::to_string(folders);
    const std::string folderText = folders == 1 ? std::string(language::Tr("1 folder"))
                                                : language::Tr("{count} folders", {{"count", folderCount}});
    if (polling)
        return language::Tr("watching {pictures} in {folders}, looking once a second; Ctrl-C ends the watch",
                            {{"pictures", pictureText}, {"folders", folderText}});
    return language::Tr("watching {pictures} in {folders}; Ctrl-C ends the watch",
                        {{"pictures", pictureText}, {"folders", folderText}});
}

} // namespace

PictureWatch::PictureWatch(const CommandLine& line, std::vector<Picture> pictures,
                           const std::vector<std::string>& folders, const platform::StopRequest& stop)
    : line_(line), stop_(stop), folderInputs_(folders), firstRun_(std::move(pictures))
{
}

std::optional<std::size_t> PictureWatch::FolderOf(const std::string& path, bool whole, std::string& failure)
{
    // One watch for each folder, however it is named.
    const std::optional<platform::FileIdentity> identity = platform::IdentifyFile(path);
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (identity ? folders_[i].identity == identity
                     : platform::FileNameKey(folders_[i].path) == platform::FileNameKey(path)) {
            folders_[i].whole = folders_[i].whole || whole;
            return i;
        }
    }
    platform::FileError error;
    const std::optional<std::size_t> number = watch_.Watch(path, error);
    if (!number) {
        failure = FailureLine(kConvertCommand, path, {}, language::Tr("cannot watch the folder"), error);
        return std::nullopt;
    }
    folders_.push_back({path, identity, whole});
    return number;
}

std::string PictureWatch::Start()
{
    std::string failure;
    for (const std::string& folder : folderInputs_) {
        if (!FolderOf(folder, true, failure))
            return failure;
    }
    for (const Picture& picture : firstRun_) {
        const std::optional<std::size_t> folder = FolderOf(FolderPart(picture.path), false, failure);
        if (!folder)
            return failure;
        AddPicture(picture, *folder, true);
    }
    firstRun_.clear();
    if (const std::string& file = line_.request.reduction.GivenPaletteFile(); !file.empty()) {
        paletteFolder_ = FolderOf(FolderPart(file), false, failure);
        if (!paletteFolder_)
            return failure;
        paletteName_ = platform::FileNameKey(NamePart(file));
        // As it was when the command line was read, before it was: a save
        // since is a change, even one made before its folder was watched.
        paletteRead_ = line_.reduction.paletteRead;
    }
    return {};
}

bool PictureWatch::PaletteChanged()
{
    const ReductionRequest& reduction = line_.request.reduction;
    const std::string& file = reduction.GivenPaletteFile();
    const std::optional<platform::FileStamp> now = platform::StampFile(file);
    if (!now || now == paletteRead_)
        return false; // gone for now (an editor saving by rename), or unchanged
    Palette palette;
    std::vector<bmp::RGBQUAD> kept;
    const std::string error =
        reduction.keepPaletteFile.empty()
            ? ReadGivenPalette(file, line_.request.maxPixels, palette, paletteRead_)
            : ReadKeptPalette(file, reduction.colours, line_.request.maxPixels, kept, paletteRead_);
    if (!error.empty()) {
        // The pictures stay as the last good palette made them.
        platform::WriteText(stderr, std::string(kConvertCommand.name) + ": " + error + "\n");
        return false;
    }
    if (reduction.keepPaletteFile.empty()) {
        palette_ = std::move(palette);
        return true;
    }
    kept_ = std::move(kept);
    if (reduction.sharedPalette) {
        // The free entries chosen again, from every picture, around the
        // colours kept now.
        ConversionRequest request = line_.request;
        request.reduction.kept = *kept_;
        BuildSharedPalette(Pictures(), request, line_.jobs > 0 ? line_.jobs : DefaultJobs());
        palette_ = std::move(request.reduction.palette);
    }
    return true;
}

void PictureWatch::AllDue(std::vector<std::size_t>& due)
{
    // Every picture again, though its own file has not changed.
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        pictures_[i].read.reset();
        due.push_back(i);
    }
}

void PictureWatch::AddPicture(Picture picture, std::size_t folder, bool read)
{
    for (const std::string& output : PictureOutputs(picture, line_.request))
        outputNames_.push_back(platform::FileNameKey(NamePart(output)));
    Watched watched;
    watched.folder = folder;
    watched.nameKey = platform::FileNameKey(NamePart(picture.path));
    watched.read = read ? platform::StampFile(picture.path) : std::nullopt;
    watched.picture = std::move(picture);
    pictures_.push_back(std::move(watched));
}

bool PictureWatch::WrittenByRun(const Folder& folder, const std::string& name) const
{
    if (!folder.identity)
        return false;
    // The output folder as it is now: it may have been made again.
    const std::string key = platform::FileNameKey(name);
    const bool outFolder = folder.identity == platform::IdentifyFile(line_.outFolder.path);
    if (outFolder && std::find(outputNames_.begin(), outputNames_.end(), key) != outputNames_.end())
        return true;
    // A sheet's frames are known only once it is cut: any NAME_<digits>...
    // and NAME.json of a sheet is the run's.
    if (outFolder && line_.sheet.cut) {
        for (const Watched& watched : pictures_) {
            const std::string stem = platform::FileNameKey(watched.picture.baseName + "_");
            if ((key.starts_with(stem) && key.size() > stem.size() && key[stem.size()] >= '0' &&
                 key[stem.size()] <= '9') ||
                key == platform::FileNameKey(watched.picture.baseName + std::string(kManifestSuffix)))
                return true;
        }
    }
    return line_.depfile && platform::FileNameKey(NamePart(*line_.depfile)) == key &&
           folder.identity == platform::IdentifyFile(FolderPart(*line_.depfile));
}

std::optional<std::size_t> PictureWatch::Find(std::size_t folder, const std::string& name) const
{
    const std::string key = platform::FileNameKey(name);
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        if (pictures_[i].folder == folder && pictures_[i].nameKey == key)
            return i;
    }
    return std::nullopt;
}

void PictureWatch::AddNewPictures(std::size_t folder, const std::string& name, std::vector<std::size_t>& due)
{
    // The folder read again as its INPUT is read, so that a new file named
    // like an output of a picture beside it is left out as at the start.
    const Inputs found = ResolveInputs({folders_[folder].path});
    for (const Picture& picture : found.pictures) {
        const std::string key = platform::FileNameKey(NamePart(picture.path));
        if ((!name.empty() && key != platform::FileNameKey(name)) || Find(folder, NamePart(picture.path)))
            continue;
        std::vector<Picture> all = Pictures();
        all.push_back(picture);
        if (const std::string clash = FindOutputClash(all, line_.request); !clash.empty()) {
            platform::WriteText(stderr, std::string(kConvertCommand.name) + ": " + clash + "\n");
            continue;
        }
        AddPicture(picture, folder, false);
        due.push_back(pictures_.size() - 1);
    }
}

std::vector<std::size_t> PictureWatch::Due(const std::vector<platform::FileChange>& changes)
{
    std::vector<std::size_t> due;
    for (const platform::FileChange& change : changes) {
        if (change.folder >= folders_.size())
            continue;
        Folder& folder = folders_[change.folder];
        const std::string said = std::string(kConvertCommand.name) + ": " + platform::PathToUtf8(folder.path);
        if (change.kind == platform::FileChange::Kind::kFolderGone) {
            platform::WriteText(
                stderr,
                said + ": " + std::string(language::Tr("the folder is gone; watching for it to be made again")) + "\n");
            continue;
        }
        if (change.kind == platform::FileChange::Kind::kFolderBack) {
            // Its files follow as written ones.
            folder.identity = platform::IdentifyFile(folder.path);
            platform::WriteText(stderr, said + ": " +
                                            std::string(language::Tr("the folder is back; watching it again")) + "\n");
            continue;
        }
        if (change.folder == paletteFolder_ &&
            (change.name.empty() || platform::FileNameKey(change.name) == paletteName_) && PaletteChanged())
            AllDue(due);
        if (change.name.empty()) {
            // Changes may have been missed: every picture of the folder is
            // looked at, and the folder read again.
            for (std::size_t i = 0; i < pictures_.size(); ++i) {
                if (pictures_[i].folder == change.folder)
                    due.push_back(i);
            }
            if (folder.whole)
                AddNewPictures(change.folder, {}, due);
            continue;
        }
        if (WrittenByRun(folder, change.name))
            continue;
        if (const std::optional<std::size_t> known = Find(change.folder, change.name))
            due.push_back(*known);
        else if (folder.whole && IsPictureFileName(change.name))
            AddNewPictures(change.folder, change.name, due);
    }
    std::sort(due.begin(), due.end());
    due.erase(std::unique(due.begin(), due.end()), due.end());
    return due;
}

void PictureWatch::Convert(const std::vector<std::size_t>& due)
{
    // Only pictures whose file is not as it was when last read: a file
    // closed without a change, or saved twice in a moment, is converted once.
    std::vector<Picture> batch;
    std::vector<std::size_t> which;
    for (const std::size_t i : due) {
        Watched& watched = pictures_[i];
        std::optional<platform::FileStamp> now = platform::StampFile(watched.picture.path);
        if (!now || now == watched.read)
            continue; // gone (renamed away, deleted), or unchanged
        watched.read = now;
        batch.push_back(watched.picture);
        which.push_back(i);
    }
    if (batch.empty())
        return;

    // The output folder made again if it was deleted meanwhile (and what
    // killed runs left there cleared away).
    if (const std::string failure = MakeOutputFolder(kConvertCommand, line_.outFolder); !failure.empty()) {
        platform::WriteText(stderr, failure + "\n");
        return;
    }
    ConversionRequest request = line_.request;
    request.inputs = RunInputs(Pictures(), line_.request.reduction);
    if (palette_)
        request.reduction.palette = palette_;
    if (kept_)
        request.reduction.kept = *kept_;
    RunReport report({.pictures = batch.size(), .quiet = line_.quiet});
    std::optional<Sheets> sheets;
    if (line_.sheet.cut)
        sheets.emplace().cut = *line_.sheet.cut;
    const std::vector<bool> converted = ConvertPictures(batch, request, line_.jobs > 0 ? line_.jobs : DefaultJobs(),
                                                        line_.strict, report, &stop_, sheets ? &*sheets : nullptr);
    std::string lines;
    for (std::size_t k = 0; k < batch.size(); ++k) {
        pictures_[which[k]].succeeded = converted[k];
        if (sheets)
            pictures_[which[k]].sheetFiles = std::move(sheets->files[k]);
        if (converted[k])
            lines += platform::PathToUtf8(batch[k].path) + ": " + std::string(language::Tr("converted")) + "\n";
    }
    if (!line_.quiet && !lines.empty())
        platform::WriteText(stdout, lines);
    WriteDepfile();
}

void PictureWatch::Flush()
{
    // The lines of a watch are read as they come; a pipe or a file (and
    // stderr too, in Windows' C library) would hold them back.
    std::fflush(stdout);
    std::fflush(stderr);
}

std::vector<Picture> PictureWatch::Pictures() const
{
    std::vector<Picture> pictures;
    for (const Watched& watched : pictures_)
        pictures.push_back(watched.picture);
    return pictures;
}

void PictureWatch::WriteDepfile() const
{
    if (!line_.depfile)
        return;
    std::vector<bool> succeeded;
    std::vector<std::vector<std::string>> sheetFiles;
    for (const Watched& watched : pictures_) {
        succeeded.push_back(watched.succeeded);
        sheetFiles.push_back(watched.sheetFiles);
    }
    const std::string failure =
        cli::WriteDepfile(kConvertCommand, *line_.depfile,
                          PictureRules(Pictures(), line_.request, succeeded, line_.sheet.cut ? &sheetFiles : nullptr),
                          RunInputs(Pictures(), line_.request.reduction));
    if (!failure.empty())
        platform::WriteText(stderr, failure + "\n");
}

int PictureWatch::Run(std::vector<bool> succeeded, std::vector<std::vector<std::string>> sheetFiles)
{
    for (std::size_t i = 0; i < succeeded.size() && i < pictures_.size(); ++i)
        pictures_[i].succeeded = succeeded[i];
    for (std::size_t i = 0; i < sheetFiles.size() && i < pictures_.size(); ++i)
        pictures_[i].sheetFiles = std::move(sheetFiles[i]);
    const std::string name(kConvertCommand.name);
    if (!stop_.Requested() && !line_.quiet)
        platform::WriteText(stderr,
                            name + ": " + WatchingText(pictures_.size(), folders_.size(), watch_.Polling()) + "\n");
    // A palette saved since it was read, before its folder was watched.
    if (paletteFolder_ && !stop_.Requested() && PaletteChanged()) {
        std::vector<std::size_t> due;
        AllDue(due);
        Convert(due);
    }
    Flush();
    while (!stop_.Requested()) {
        std::vector<platform::FileChange> changes = watch_.Wait(kWaitMilliseconds);
        if (changes.empty())
            continue;
        for (platform::FileChange& more : watch_.Wait(kSettleMilliseconds))
            changes.push_back(std::move(more));
        Convert(Due(changes));
        // Every line of these changes now, a palette's failure line too.
        Flush();
    }
    if (!line_.quiet)
        platform::WriteText(stderr, name + ": " + std::string(language::Tr("the watch has ended")) + "\n");
    return kExitSuccess;
}

} // namespace korvane::cli
