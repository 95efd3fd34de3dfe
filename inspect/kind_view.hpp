#pragma once
// What the target shows of one kind's files: the kind run on a record in
// memory, its exact bytes decoded again with the colours the target shows
// for them, and its warnings. What a preview of each kind (the dialog, a web
// page) draws; nothing is written.

#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "convert/warnings.hpp"
#include "image/rgba_picture.hpp"

#include <optional>
#include <vector>

namespace korvane {

class CDibImage;

struct KindView {
    std::optional<Failure> failure; // the kind refuses the picture: nothing to show
    std::vector<Warning> warnings;
    // The picture the files hold, as the target shows it: every pixel
    // opaque, but for the transparent kind's transparent pixels (alpha 0).
    // The picture files that keep no width are read with the record's.
    RgbaPicture shown;
};

KindView ViewKind(Kind kind, const CDibImage& image);

} // namespace korvane
