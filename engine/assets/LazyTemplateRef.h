#pragma once
/// A field that names a template whose root carries a T, loaded the first time it is needed rather
/// than with the file that names it: a list of levels reads as a list of paths, and each level's
/// file is read when that level is played. The kind is checked when it loads.
///
///   std::vector<LazyTemplateRef<Level>> levels;   // v.Field("levels", levels)
///   auto level = levels[2].Load();                // the error names the level's file
///
/// A reference set in code from a loaded template holds it from the start. The database that named
/// the template must outlive the reference until it is loaded (the engine's lives with the game).

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

template <class T>
class LazyTemplateRef {
 public:
  LazyTemplateRef() = default;
  /// Holds an already loaded template (a list set in code).
  LazyTemplateRef(TemplateRef<T> loaded) : _loaded(loaded.Shared()), _path(_loaded ? _loaded->Path() : "") {}
  /// Names a template to load from `database` when needed.
  LazyTemplateRef(std::string path, AssetDatabase& database) : _path(std::move(path)), _database(&database) {}

  /// The template's file ("" for none).
  const std::string& Path() const { return _path; }
  explicit operator bool() const { return _loaded || !_path.empty(); }
  /// The template once loaded, else null.
  const Template* Get() const { return _loaded.get(); }

  /// The template, loaded on the first call (later calls give the same one). The error names the
  /// template's file and what is wrong with it, or says that it carries no T.
  Result<const Template*> Load() const {
    if (_loaded) return _loaded.get();
    if (_path.empty() || !_database) return LoadError{_path, "$", "no template to load"};
    auto loaded = _database->LoadTemplate(_path);
    if (!loaded) return loaded.Error();
    TemplateRef<T> kind;
    field_detail::TemplateSlotFor<T> slot(kind);
    if (!slot.Accepts(*loaded.Value())) return LoadError{_path, "$", "expected " + slot.ExpectedName()};
    _loaded = loaded.Value();
    return _loaded.get();
  }

 private:
  mutable std::shared_ptr<const Template> _loaded;
  std::string _path;
  AssetDatabase* _database = nullptr;
};

namespace field_detail {

template <class T>
class LazyTemplateSlotFor final : public TemplateSlot {
 public:
  explicit LazyTemplateSlotFor(LazyTemplateRef<T>& ref) : _ref(ref) {}
  bool Accepts(const Template& t) const override {
    TemplateRef<T> kind;
    return TemplateSlotFor<T>(kind).Accepts(t);
  }
  void Assign(std::shared_ptr<const Template> t) override { _ref = LazyTemplateRef<T>(TemplateRef<T>(std::move(t))); }
  std::string ExpectedName() const override {
    TemplateRef<T> kind;
    return TemplateSlotFor<T>(kind).ExpectedName();
  }
  const Template* Target() const override { return _ref.Get(); }
  bool LoadsWhenNeeded() const override { return true; }
  void Name(const std::string& path, AssetDatabase& database) override { _ref = LazyTemplateRef<T>(path, database); }
  std::string TargetPath() const override { return _ref.Path(); }

 private:
  LazyTemplateRef<T>& _ref;
};

}  // namespace field_detail

template <class T>
struct IsLazyTemplateRef<LazyTemplateRef<T>> : std::true_type {
  using Slot = field_detail::LazyTemplateSlotFor<T>;
};

}  // namespace engine
