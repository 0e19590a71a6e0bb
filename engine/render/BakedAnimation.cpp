/*
 * Holds per-frame animation data for a mesh as two arrays of four values per texel, positions and
 * normals, with one row per frame and the clips stacked one after another. Clips are added to a
 * BakedAnimation whose width is already set, then Save writes a magic line, a JSON header line and
 * the two raw arrays. Load reads them back in that order and checks the header before it sizes
 * anything. BakedAnimationLibrary shares the results by mesh name, with one mutex guarding its
 * list.
 */
#include "engine/render/BakedAnimation.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Save writes this as the first line and Load compares the whole line, so changing it makes files
// already written unreadable.
constexpr const char* kMagic = "TRADESFOLK-ANIM 1";

}  // namespace

// The pointer refers into `clips`, so it must not be kept across a change to them; with duplicate
// names the first clip wins.
const BakedClip* BakedAnimation::FindClip(std::string_view name) const {
  for (const BakedClip& c : clips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// The new clip starts at the old row count: with width 100, clips of 30 and 20 frames get first
// rows 0 and 30, and each array ends at 100 * 50 * 4 = 20000 values. Growing only appends zeros,
// so earlier rows stay in place as long as `width` does not change.
BakedClip& BakedAnimation::AddClip(std::string name, float length, int frames) {
  BakedClip& c = clips.emplace_back(BakedClip{std::move(name), length, frames, rows});
  rows += frames;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(rows) * 4;
  positions.resize(size, 0);
  normals.resize(size, 0);
  return c;
}

bool BakedAnimation::Save(const std::filesystem::path& path, std::string& error) const {
  nlohmann::json header = {
      {"mesh", mesh}, {"width", width}, {"vertexCount", vertexCount}, {"rows", rows}, {"source", source}};
  for (const BakedClip& c : clips) {
    header["clips"].push_back({{"name", c.name}, {"length", c.length}, {"frames", c.frames}, {"firstRow", c.firstRow}});
  }
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Written beside and renamed over, so a reader never sees half a file.
  const std::filesystem::path temporary = path.string() + ".partial";
  {
    // The stream closes at the end of this block, before the file is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
    out << kMagic << '\n' << header.dump() << '\n';
    out.write(reinterpret_cast<const char*>(positions.data()), static_cast<std::streamsize>(positions.size() * 2));
    out.write(reinterpret_cast<const char*>(normals.data()), static_cast<std::streamsize>(normals.size() * 2));
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

std::shared_ptr<BakedAnimation> BakedAnimation::Load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be opened";
    return nullptr;
  }
  std::string magic, line;
  std::getline(in, magic);
  if (magic != kMagic) {
    error = path.string() + ": not a baked animation (the first line is not \"" + kMagic + "\")";
    return nullptr;
  }
  std::getline(in, line);
  auto a = std::make_shared<BakedAnimation>();
  try {
    // A missing key or a wrong type throws and ends up in `error`; only `source` may be absent.
    const nlohmann::json header = nlohmann::json::parse(line);
    a->mesh = header.at("mesh").get<std::string>();
    a->width = header.at("width").get<int>();
    a->vertexCount = header.at("vertexCount").get<int>();
    a->source = header.value("source", std::string());
    const int rows = header.at("rows").get<int>();
    for (const auto& c : header.at("clips")) {
      a->clips.push_back(BakedClip{c.at("name").get<std::string>(), c.at("length").get<float>(),
                                   c.at("frames").get<int>(), c.at("firstRow").get<int>()});
    }
    a->rows = rows;
  } catch (const nlohmann::json::exception& e) {
    error = path.string() + ": bad header: " + e.what();
    return nullptr;
  }
  // Checked before the arrays are sized, so a damaged header cannot ask for more than 16384 *
  // 16384 * 4 values in each.
  if (a->width <= 0 || a->rows <= 0 || a->vertexCount > a->width || a->width > 16384 || a->rows > 16384) {
    error = path.string() + ": bad sizes (width " + std::to_string(a->width) + ", rows " + std::to_string(a->rows) +
            ", vertices " + std::to_string(a->vertexCount) + ")";
    return nullptr;
  }
  for (const BakedClip& c : a->clips) {
    // The clip's end is exclusive: with 50 rows, first row 30 and 20 frames just fit, 21 do not.
    if (c.frames <= 0 || c.firstRow < 0 || c.firstRow + c.frames > a->rows || !(c.length > 0.0f)) {
      error = path.string() + ": clip '" + c.name + "' lies outside the rows or has no length";
      return nullptr;
    }
  }
  const size_t size = static_cast<size_t>(a->width) * static_cast<size_t>(a->rows) * 4;
  a->positions.resize(size);
  a->normals.resize(size);
  in.read(reinterpret_cast<char*>(a->positions.data()), static_cast<std::streamsize>(size * 2));
  in.read(reinterpret_cast<char*>(a->normals.data()), static_cast<std::streamsize>(size * 2));
  if (!in) {
    error = path.string() + ": shorter than its header says (truncated?)";
    return nullptr;
  }
  return a;
}

// Keeps one entry per mesh name, a later one replacing the earlier. `animation` must not be null,
// since its mesh name is read.
void BakedAnimationLibrary::Register(std::shared_ptr<const BakedAnimation> animation) {
  std::lock_guard lock(_mutex);
  for (auto& a : _animations) {
    if (a->mesh == animation->mesh) {
      a = std::move(animation);
      return;
    }
  }
  _animations.push_back(std::move(animation));
}

// Returns a shared owner, so the caller's animation outlives a later replacement or Clear; null
// when the mesh has none.
std::shared_ptr<const BakedAnimation> BakedAnimationLibrary::Find(std::string_view mesh) const {
  std::lock_guard lock(_mutex);
  for (const auto& a : _animations) {
    if (a->mesh == mesh) return a;
  }
  return nullptr;
}

size_t BakedAnimationLibrary::Count() const {
  std::lock_guard lock(_mutex);
  return _animations.size();
}

void BakedAnimationLibrary::Clear() {
  std::lock_guard lock(_mutex);
  _animations.clear();
}

}  // namespace engine
