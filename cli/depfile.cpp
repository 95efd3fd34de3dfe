/*
 * Builds Make rules that tie the files of a run to what they were made from, and writes them as
 * one depfile. PictureRules gathers plain paths, DepfileText spells them through DepfileName and
 * joins them into lines, and WriteDepfile puts the text on disk. Escaping happens only in
 * DepfileName, so rules must hold unescaped paths. A single path that cannot be spelled leaves the
 * whole depfile unwritten.
 */
#include "cli/depfile.hpp"

#include "language/language.hpp"
#include "platform/output_file.hpp"

namespace korvane::cli {

std::vector<DepfileRule> PictureRules(const std::vector<Picture>& pictures, const ConversionRequest& request,
                                      const std::vector<bool>& succeeded,
                                      const std::vector<std::vector<std::string>>* sheetFiles)
{
    // A picture's files are made from the picture, the files reduction reads
    // (the palette file it was mapped to), and with a shared palette every
    // picture of the run.
    std::vector<std::string> common;
    if (request.reduction.sharedPalette) {
        for (const Picture& picture : pictures)
            common.push_back(picture.path);
    }
    for (const std::string& file : request.reduction.FilesRead())
        common.push_back(file);
    std::vector<DepfileRule> rules;
    // A picture beyond the end of `succeeded` counts as not done and gets no rule.
    for (std::size_t i = 0; i < pictures.size() && i < succeeded.size(); ++i) {
        if (!succeeded[i])
            continue;
        std::vector<std::string> prerequisites{pictures[i].path};
        for (const std::string& path : common) {
            // With a shared palette the picture is in `common` too; skipping it there keeps it
            // from being listed twice. For pictures a, b and c, the rule of b lists b, a, c.
            if (path != pictures[i].path)
                prerequisites.push_back(path);
        }
        if (sheetFiles != nullptr) {
            // With `sheetFiles` given, the targets come from it instead of PictureOutputs, and a
            // picture without an entry or with an empty one gets no rule.
            if (i < sheetFiles->size() && !(*sheetFiles)[i].empty())
                rules.push_back({(*sheetFiles)[i], std::move(prerequisites)});
            continue;
        }
        rules.push_back({PictureOutputs(pictures[i], request), std::move(prerequisites)});
    }
    return rules;
}

std::optional<std::string> DepfileName(std::string_view path)
{
    std::string name;
    std::size_t backslashes = 0; // just before the character at hand
    for (const char c : path) {
        switch (c) {
        case '\n':
        case '\r':
        case '\t':
            return std::nullopt;
        case ' ':
        case '#':
            // 2N+1 backslashes and the character stand for N backslashes and
            // the character itself.
            name.append(backslashes, '\\');
            // N backslashes were in `name` already and N more were just added; this one makes
            // 2N+1. A name with one backslash before a space comes out with three.
            name += '\\';
            break;
        case '$':
            // Make reads $$ as one dollar sign; the second is added below, where the other
            // characters are.
            name += '$';
            break;
        default:
            break;
        }
        name += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return name;
}

std::optional<std::string> DepfileText(const std::vector<DepfileRule>& rules, std::string& unwritable)
{
    std::string text;
    const auto add = [&](const std::string& path) {
        const std::optional<std::string> name = DepfileName(path);
        if (!name) {
            unwritable = path;
            return false;
        }
        text += *name;
        return true;
    };
    for (const DepfileRule& rule : rules) {
        for (std::size_t i = 0; i < rule.targets.size(); ++i) {
            if (i > 0)
                text += ' ';
            if (!add(rule.targets[i]))
                return std::nullopt;
        }
        text += ':';
        for (const std::string& prerequisite : rule.prerequisites) {
            text += ' ';
            if (!add(prerequisite))
                return std::nullopt;
        }
        text += '\n';
    }
    return text;
}

std::string WriteDepfile(const CommandText& command, const std::string& path, const std::vector<DepfileRule>& rules,
                         const platform::FileSet& inputs)
{
    const std::string_view kCannotWrite = language::Tr("cannot write the depfile");
    // Checked before the output is opened, so a depfile path that names an input does not replace
    // it.
    if (inputs.Holds(path))
        return FailureLine(command, path, {}, kCannotWrite, {path, 0, language::N_("is an input of the run")});
    std::string unwritable;
    const std::optional<std::string> text = DepfileText(rules, unwritable);
    if (!text)
        return FailureLine(
            command, path, {}, kCannotWrite,
            {unwritable, 0, language::N_("a line break or tab in a file name has no spelling in Make's rules")});
    platform::OutputFile file;
    if (!file.Open(path))
        return FailureLine(command, path, {}, kCannotWrite, file.Error());
    file.Write(text->data(), text->size());
    if (!file.Commit())
        return FailureLine(command, path, {}, kCannotWrite, file.Error());
    return {};
}

} // namespace korvane::cli
