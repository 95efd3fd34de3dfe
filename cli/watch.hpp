#pragma once
// korvane --watch: after the first run, each picture of the run is converted
// again once its file has been written, and each picture added to a folder
// INPUT (written, linked or moved in), until Ctrl-C asks the watch to stop.
// The folders are watched from before the first run, so that a picture saved
// meanwhile is not missed; a picture whose file has not changed since it was
// last read is not converted again, and no file the run writes is ever taken
// for a picture, even in a watched folder. The --palette file is watched too:
// once it is saved (even before its folder was watched), it is read again and
// every picture converted with its new colours; like the pictures, no output
// replaces it. A watched folder that is deleted is said to be gone, and once
// it is made again, to be back, and watched again.

#include "cli/inputs.hpp"
#include "cli/options.hpp"
#include "platform/file_identity.hpp"
#include "platform/file_watch.hpp"
#include "platform/stop_request.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korvane::cli {

class PictureWatch {
public:
    // The pictures of the run and the folders among its INPUTs; `line` and
    // `stop` must outlive the watch.
    PictureWatch(const CommandLine& line, std::vector<Picture> pictures, const std::vector<std::string>& folders,
                 const platform::StopRequest& stop);

    // Starts watching each picture's folder and each folder INPUT, and notes
    // what every picture's file is now; call it before the first run, once
    // the output folder exists. Returns the failure line when a folder cannot
    // be watched, or an empty text.
    std::string Start();

    // After the first run, in which `succeeded` tells which pictures had
    // every kind succeed (and for sprite sheets, `sheetFiles` what each
    // wrote): converts what changes until a stop is asked for. Returns
    // kExitSuccess.
    int Run(std::vector<bool> succeeded, std::vector<std::vector<std::string>> sheetFiles = {});

private:
    struct Folder {
        std::string path;
        std::optional<platform::FileIdentity> identity;
        bool whole = false; // a folder INPUT: new pictures in it join the run
    };
    // A picture of the run, as the watch keeps it.
    struct Watched {
        Picture picture;
        std::size_t folder = 0;                  // its folder's number
        std::string nameKey;                     // its file name's key there
        std::optional<platform::FileStamp> read; // its file when last read
        bool succeeded = false;                  // every kind succeeded when it was last converted
        std::vector<std::string> sheetFiles;     // a sprite sheet's files, when it succeeded
    };

    // The number of the watched folder `path` names, watched now if it was
    // not; nothing, with the failure line, when it cannot be watched.
    std::optional<std::size_t> FolderOf(const std::string& path, bool whole, std::string& failure);
    bool WrittenByRun(const Folder& folder, const std::string& name) const;
    std::optional<std::size_t> Find(std::size_t folder, const std::string& name) const;
    // `read`: the picture is converted by the first run, so its file as it
    // is now counts as read; a picture found later has not been.
    void AddPicture(Picture picture, std::size_t folder, bool read);
    void AddNewPictures(std::size_t folder, const std::string& name, std::vector<std::size_t>& due);
    std::vector<std::size_t> Due(const std::vector<platform::FileChange>& changes);
    // Whether the --palette (or --keep-palette) file has changed since it was
    // last read; if so, reads it again (its failure line, when it cannot be,
    // is said here), and builds a shared palette again around kept colours.
    bool PaletteChanged();
    // Every picture into `due`, each to be converted whatever its file's stamp.
    void AllDue(std::vector<std::size_t>& due);
    void Convert(const std::vector<std::size_t>& due);
    std::vector<Picture> Pictures() const;
    static void Flush();
    void WriteDepfile() const;

    const CommandLine& line_;
    const platform::StopRequest& stop_;
    platform::FileWatch watch_;
    std::vector<Folder> folders_; // numbered as watch_ numbers them
    std::vector<std::string> folderInputs_;
    std::vector<Picture> firstRun_; // the pictures of the first run, until Start watches them
    std::vector<Watched> pictures_;
    std::vector<std::string> outputNames_; // keys of the names the run writes into the output folder
    // The --palette or --keep-palette file: its folder, its name's key
    // there, the file just before it was last read, and its colours once read
    // again (the run's until then): the palette to map to, or the colours
    // kept (and the shared palette built around them).
    std::optional<std::size_t> paletteFolder_;
    std::string paletteName_;
    std::optional<platform::FileStamp> paletteRead_;
    std::optional<Palette> palette_;
    std::optional<std::vector<bmp::RGBQUAD>> kept_;
};

} // namespace korvane::cli
