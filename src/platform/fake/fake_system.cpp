/*
 * Models an environment and a file system in memory. Files, folders and specials are held apart by
 * path, and a path exists if it is in one of them. Operations that change files first ask
 * injected() for a scripted failure or a crash, then check the paths, and only then change the
 * state and add a journal line, so a refused operation leaves both untouched. The put_ functions
 * set the scene directly, without failures or journal lines. Reads have their own list of failures
 * and do not look at the crash flag.
 */
#include "platform/fake/fake_system.h"

namespace velora::platform::fake {

void FakeSystem::set_environment_variable(std::string name, std::string value) {
    environment_[std::move(name)] = std::move(value);
}

void FakeSystem::unset_environment_variable(std::string_view name) {
    if (auto it = environment_.find(name); it != environment_.end()) {
        environment_.erase(it);
    }
}

void FakeSystem::put_file(std::string_view path, std::string bytes) {
    // Parents are made on the way, so a later write beside this file passes the parent_exists()
    // check.
    make_folders(parent_of(path));
    files_[std::string(path)] = std::move(bytes);
}

void FakeSystem::put_folder(std::string_view path) {
    make_folders(path);
}

void FakeSystem::put_special(std::string_view path) {
    make_folders(parent_of(path));
    specials_.insert(std::string(path));
}

void FakeSystem::fail(FileOperation operation, int error, std::optional<std::string> path) {
    failures_.push_back(Failure{operation, error, std::move(path)});
}

void FakeSystem::clear_failures() {
    failures_.clear();
    failing_reads_.clear();
}

std::optional<std::string> FakeSystem::file(std::string_view path) const {
    if (auto it = files_.find(path); it != files_.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::optional<std::string> FakeSystem::environment_variable(std::string_view name) const {
    if (auto it = environment_.find(name); it != environment_.end()) {
        return it->second;
    }
    return std::nullopt;
}

bool FakeSystem::path_exists(std::string_view path) const {
    return files_.contains(path) || folders_.contains(path) || specials_.contains(path);
}

std::optional<std::string> FakeSystem::read_file(std::string_view path) const {
    for (const auto& failing : failing_reads_) {
        // An entry without a path makes every read fail.
        if (!failing || *failing == path) {
            return std::nullopt;
        }
    }
    return file(path);
}

IoResult FakeSystem::create_directories(std::string_view path) {
    if (auto error = injected(FileOperation::CreateDirectories, path)) {
        return IoResult{*error};
    }
    // A file anywhere on the way stops the walk, as it does on a real disk.
    std::string prefix;
    // Looks at each prefix that ends before a separator, then at the whole path: with / as
    // separator, /a/b checks the empty string, /a and /a/b. Since this finishes before
    // make_folders() runs, a blocked path leaves no folders half made.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == separator_) {
            prefix = std::string(path.substr(0, i));
            if (files_.contains(prefix)) {
                return IoResult{kNotFolder};
            }
        }
    }
    // A folder that is already there counts as success but adds no journal line.
    if (!folders_.contains(path)) {
        make_folders(path);
        journal_.push_back("mkdir " + std::string(path));
    }
    return {};
}

IoResult FakeSystem::write_file_durably(std::string_view path, std::string_view bytes) {
    if (auto error = injected(FileOperation::WriteFile, path)) {
        return IoResult{*error};
    }
    if (folders_.contains(path)) {
        return IoResult{kIsFolder};
    }
    if (!parent_exists(path)) {
        return IoResult{kNoEntry};
    }
    files_[std::string(path)] = std::string(bytes);
    journal_.push_back("write " + std::string(path));
    // The write that sets off the crash still succeeds and is journalled. From then on injected()
    // answers kCrashed to each operation that asks it, while reads still show what was on disk at
    // that moment.
    if (crash_after_ && *crash_after_ == path) {
        crashed_ = true;
    }
    return {};
}

IoResult FakeSystem::replace_file(std::string_view from, std::string_view to) {
    // Failures are matched against the target path here, whereas move_aside() matches them against
    // the source.
    if (auto error = injected(FileOperation::ReplaceFile, to)) {
        return IoResult{*error};
    }
    auto source = files_.find(from);
    if (source == files_.end()) {
        return IoResult{folders_.contains(from) ? kIsFolder : kNoEntry};
    }
    if (folders_.contains(to)) {
        return IoResult{kIsFolder};
    }
    if (!parent_exists(to)) {
        return IoResult{kNoEntry};
    }
    // The bytes are taken out and the source erased before the target is assigned. With the same
    // path on both sides the file is therefore put back; erasing last would lose it.
    std::string bytes = std::move(source->second);
    files_.erase(source);
    files_[std::string(to)] = std::move(bytes);
    journal_.push_back("replace " + std::string(from) + " -> " + std::string(to));
    return {};
}

IoResult FakeSystem::remove_file(std::string_view path) {
    if (auto error = injected(FileOperation::RemoveFile, path)) {
        return IoResult{*error};
    }
    auto it = files_.find(path);
    if (it == files_.end()) {
        // A special can be removed like a file, although read_regular_file() reports it as
        // Unusable.
        if (specials_.erase(std::string(path)) != 0) {
            journal_.push_back("remove " + std::string(path));
            return {};
        }
        return IoResult{folders_.contains(path) ? kIsFolder : kNoEntry};
    }
    files_.erase(it);
    journal_.push_back("remove " + std::string(path));
    return {};
}

FileRead FakeSystem::read_regular_file(std::string_view path, std::size_t max_bytes) const {
    if (folders_.contains(path)) {
        return {ReadStatus::Folder, {}};
    }
    if (specials_.contains(path)) {
        return {ReadStatus::Unusable, {}};
    }
    auto it = files_.find(path);
    if (it == files_.end()) {
        return {ReadStatus::Missing, {}};
    }
    // Checked after the lookups above, so a missing path reports Missing even when reads are set
    // to fail.
    for (const auto& failing : failing_reads_) {
        if (!failing || *failing == path) {
            return {ReadStatus::Unusable, {}};
        }
    }
    // A file of exactly max_bytes is still read: with a limit of 4, four bytes pass and five are
    // Unusable. Nothing is cut short.
    if (it->second.size() > max_bytes) {
        return {ReadStatus::Unusable, {}};
    }
    return {ReadStatus::Read, it->second};
}

IoResult FakeSystem::create_file_durably(std::string_view path, std::string_view bytes) {
    // Shares the WriteFile failures with write_file_durably(), but asks for them before the
    // existence check, so an injected error wins over kExists.
    if (auto error = injected(FileOperation::WriteFile, path)) {
        return IoResult{*error};
    }
    if (path_exists(path)) {
        return IoResult{kExists};
    }
    return write_file_durably(path, bytes);
}

IoResult FakeSystem::move_aside(std::string_view from, std::string_view to) {
    if (auto error = injected(FileOperation::MoveAside, from)) {
        return IoResult{*error};
    }
    // Unlike replace_file(), this does not overwrite: a file, folder or special at the target
    // refuses the move, and so does moving an existing path onto itself.
    if (path_exists(to)) {
        return IoResult{kExists};
    }
    if (!parent_exists(to)) {
        return IoResult{kNoEntry};
    }
    if (auto file = files_.find(from); file != files_.end()) {
        std::string bytes = std::move(file->second);
        files_.erase(file);
        files_[std::string(to)] = std::move(bytes);
    } else if (auto special = specials_.find(from); special != specials_.end()) {
        specials_.erase(special);
        specials_.insert(std::string(to));
    } else {
        return IoResult{folders_.contains(from) ? kIsFolder : kNoEntry};
    }
    journal_.push_back("move " + std::string(from) + " -> " + std::string(to));
    return {};
}

std::vector<FolderEntry> FakeSystem::list_folder(std::string_view path) const {
    std::vector<FolderEntry> entries;
    const auto add = [&](const std::string& full) {
        // Keeps direct children only. For /a with / as separator, /a/b passes, /abc has no
        // separator after the prefix, and /a/b/c has a further one. The size test comes first so
        // that the index stays in range.
        if (full.size() > path.size() + 1 && full.starts_with(path) && full[path.size()] == separator_ &&
            full.find(separator_, path.size() + 1) == std::string::npos) {
            auto age = ages_.find(full);
            entries.push_back(
                {full.substr(path.size() + 1), age == ages_.end() ? std::chrono::seconds(0) : age->second});
        }
    };
    // Entries come out grouped as files, specials and folders, not sorted by name across the
    // groups. A folder that does not exist gives an empty list, the same as an empty one.
    for (const auto& [name, bytes] : files_) {
        add(name);
    }
    for (const std::string& name : specials_) {
        add(name);
    }
    for (const std::string& name : folders_) {
        add(name);
    }
    return entries;
}

std::uint64_t FakeSystem::unique_token() {
    // Scripted tokens go out first, in order. Once they are used up the counter takes over, each
    // value one above the last.
    if (next_token_ < tokens_.size()) {
        return tokens_[next_token_++];
    }
    return ++counted_token_;
}

std::optional<int> FakeSystem::injected(FileOperation operation, std::string_view path) const {
    if (crashed_) {
        return kCrashed;
    }
    // The first match in the order of registration wins, so a later fail() for the same operation
    // and path does not replace an earlier one.
    for (const Failure& failure : failures_) {
        if (failure.operation == operation && (!failure.path || *failure.path == path)) {
            return failure.error;
        }
    }
    return std::nullopt;
}

std::string FakeSystem::parent_of(std::string_view path) const {
    const auto cut = path.rfind(separator_);
    // With / as separator, /a/b gives /a, while /x and a bare name both give an empty string.
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

bool FakeSystem::parent_exists(std::string_view path) const {
    const std::string parent = parent_of(path);
    // A bare name or a path right under the root ("/x", "C:" before the first separator) has a
    // parent that always exists.
    return parent.empty() || parent.find(separator_) == std::string::npos || folders_.contains(parent);
}

void FakeSystem::make_folders(std::string_view path) {
    // Starting at 1 keeps a leading separator from adding an empty folder name: /a/b adds /a and
    // /a/b. An empty path adds nothing, so a bare file name needs no special case in the callers.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == separator_) {
            folders_.insert(std::string(path.substr(0, i)));
        }
    }
}

}  // namespace velora::platform::fake
