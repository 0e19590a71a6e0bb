#include "engine/platform/sdl/Inspector.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <typeinfo>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldTextWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/platform/sdl/InspectorInputGate.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace engine {

namespace {

constexpr int kToggleKey = SDLK_F1;
// Long lists (a crowd's records) would bury the other fields; the first items tell enough.
constexpr size_t kMaxListItems = 32;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The default font at its own size with tighter spacing: the panels must fit a phone-shaped
// window of 540 points.
void ApplyCompactStyle() {
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowPadding = ImVec2(6, 6);
  style.FramePadding = ImVec2(4, 2);
  style.ItemSpacing = ImVec2(6, 3);
  style.ItemInnerSpacing = ImVec2(4, 3);
  style.CellPadding = ImVec2(4, 1);
  style.IndentSpacing = 12;
  style.ScrollbarSize = 10;
  style.WindowRounding = 0;
  style.WindowBorderSize = 1;
}

/// Two columns, label and value, the second stretching.
bool BeginRowsTable(const char* id) {
  // A true result obliges the caller to call EndTable; after false it must not be called.
  if (!ImGui::BeginTable(id, 2,
                         ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchProp)) {
    return false;
  }
  ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthStretch, 0.42f);
  ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.58f);
  return true;
}

void Row(const char* label, const std::string& value) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(label);
  ImGui::TableNextColumn();
  // Unformatted text is drawn as it stands, so a percent sign in a value is not read as a format.
  ImGui::TextUnformatted(value.c_str());
}

void Row(const char* label, long long value) { Row(label, std::to_string(value)); }

// The engine's own section around drawing (Engine::Step); the renderer's figures split it into the
// scene and the UI.
constexpr std::string_view kRenderSection = "Render";

std::string Ms(float ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ms);
  return text;
}

std::string VecText(const Vec3& v) {
  return "(" + FieldTextWriter::FormatFloat(v.x) + ", " + FieldTextWriter::FormatFloat(v.y) + ", " +
         FieldTextWriter::FormatFloat(v.z) + ")";
}

/// The field rows as a tree: lists and records open and close, values sit in the second column.
void DrawFieldRows(const std::vector<FieldTextRow>& rows) {
  if (!BeginRowsTable("fields")) return;
  int entered = 0;  // open groups on the path to the current row; deeper rows sit in closed ones
  for (size_t i = 0; i < rows.size(); ++i) {
    const FieldTextRow& row = rows[i];
    // Leaves the groups that ended before this row. For an open record at depth 0, a closed list
    // at 1, its item at 2 and a value at 1: the record makes `entered` 1, the closed list leaves
    // it there, the item is skipped because 2 > 1, and the value is drawn. A following row at
    // depth 0 pops the record.
    while (entered > row.depth) {
      ImGui::TreePop();
      --entered;
    }
    if (row.depth > entered) continue;
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    // The row number serves as identity, so equal names stay apart; the open state therefore
    // belongs to the position in the list, not to the name.
    const void* id = reinterpret_cast<const void*>(static_cast<uintptr_t>(i + 1));
    if (row.kind == FieldRowKind::Value) {
      // With NoTreePushOnOpen nothing is pushed, so the result is ignored and `entered` must not
      // grow.
      ImGui::TreeNodeEx(
          id, ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen | ImGuiTreeNodeFlags_SpanFullWidth, "%s",
          row.name.c_str());
    } else {
      // A record's few fields are worth seeing at once; a list opens on demand.
      ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanFullWidth;
      if (row.kind == FieldRowKind::Record) flags |= ImGuiTreeNodeFlags_DefaultOpen;
      if (ImGui::TreeNodeEx(id, flags, "%s", row.name.c_str())) ++entered;
    }
    ImGui::TableNextColumn();
    const float cellWidth = ImGui::GetContentRegionAvail().x;
    ImGui::TextUnformatted(row.value.c_str());
    // A long value (a reference's object and type) is cut at the column's edge: hovering shows it all.
    if (ImGui::IsItemHovered() && ImGui::CalcTextSize(row.value.c_str()).x > cellWidth) {
      ImGui::SetTooltip("%s", row.value.c_str());
    }
  }
  while (entered-- > 0) ImGui::TreePop();
  ImGui::EndTable();
}

}  // namespace

Inspector::Inspector() : _gate(kToggleKey) {}

std::unique_ptr<Inspector> Inspector::Create(SdlWindow& window, std::string& error) {
  // Owned from the start, so an early return below runs the destructor, which undoes just the
  // steps whose flags were set.
  std::unique_ptr<Inspector> inspector(new Inspector());
  inspector->_window = &window;
  IMGUI_CHECKVERSION();
  inspector->_context = ImGui::CreateContext();
  // CreateContext does not replace a context that is already current, so this one is selected
  // explicitly.
  ImGui::SetCurrentContext(inspector->_context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini left in whatever folder the game was started from
  io.LogFilename = nullptr;
  ApplyCompactStyle();
  if (!ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GlContext())) {
    error = "the inspector's SDL2 backend did not start";
    return nullptr;
  }
  inspector->_sdlBackend = true;
  if (!ImGui_ImplOpenGL3_Init("#version 330")) {
    error = "the inspector's OpenGL3 backend did not start (no GL 3.3 functions)";
    return nullptr;
  }
  inspector->_glBackend = true;
  return inspector;
}

Inspector::~Inspector() {
  if (!_context) return;
  ImGui::SetCurrentContext(_context);
  // The backends go before the context, because they keep their state attached to it, and in the
  // reverse order of their start.
  if (_glBackend) ImGui_ImplOpenGL3_Shutdown();
  if (_sdlBackend) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(_context);
}

void Inspector::SetShown(bool shown) {
  // Repeating the current state must do nothing: a second SetShown(true) would otherwise clear
  // keys that are really held.
  if (shown == _shown) return;
  _shown = shown;
  ImGui::SetCurrentContext(_context);
  ImGuiIO& io = ImGui::GetIO();
  if (shown) {
    // Keys pressed or released while hidden never reached ImGui: start from none held.
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    io.InputQueueCharacters.resize(0);
  } else {
    // ImGui chose the cursor for its panels (a resize arrow); the game wants its own back.
    SDL_SetCursor(SDL_GetDefaultCursor());
  }
}

bool Inspector::Swallows(const SDL_Event& event) {
  if (!_shown) {
    // Nothing is taken, but the gate follows the game's presses, to give it their releases later.
    (void)_gate.ReachesGame(event, InspectorFocus{});
    return false;
  }
  ImGui::SetCurrentContext(_context);
  // ImGui gets the event even when the game gets it too, so its view of the mouse and keys stays
  // complete while shown.
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  // A copy, so that `_panel` keeps just the rectangle. The rectangle and ImGui's capture flags
  // both date from the last drawn frame, not from this event.
  InspectorFocus focus = _panel;
  focus.shown = true;
  focus.wantsMouse = io.WantCaptureMouse;
  focus.wantsKeyboard = io.WantCaptureKeyboard;
  return !_gate.ReachesGame(event, focus);
}

bool Inspector::HandleKey(int sdlKeycode) {
  // The gate lets this key's press through whatever ImGui wants, so F1 hides the inspector even
  // while ImGui holds the keyboard.
  if (sdlKeycode != kToggleKey) return false;
  Toggle();
  return true;
}

void Inspector::AddStatProvider(std::string title, StatProvider provider) {
  _providers.push_back(Provider{std::move(title), std::move(provider), {}});
}

void Inspector::Record(Engine& engine) {
  const auto now = std::chrono::steady_clock::now();
  // Written in place, so that the slot's section list keeps its storage from frame to frame.
  FrameSample& s = _history[_next];
  s.interval =
      _lastDraw != std::chrono::steady_clock::time_point{} ? static_cast<float>(Milliseconds(now - _lastDraw)) : 0.0f;
  _lastDraw = now;
  // The profiler's last frame is the one before this; so are the render figures kept from the
  // previous call. Both describe the same frame.
  const FrameProfiler& profiler = engine.Profiler();
  s.work = static_cast<float>(profiler.LastFrameMilliseconds());
  s.scene = static_cast<float>(_previousRenderStats.sceneMilliseconds);
  s.ui = static_cast<float>(_previousRenderStats.uiMilliseconds);
  s.rest = s.work - s.scene - s.ui;
  s.sections.clear();
  for (const FrameProfiler::Section& section : profiler.LastFrame()) {
    if (section.name == kRenderSection) continue;
    s.sections.push_back(section);
    s.rest -= static_cast<float>(section.milliseconds);
  }
  s.rest = std::max(0.0f, s.rest);
  _previousRenderStats = engine.RenderBackend().Stats();

  _workPlot[_next] = s.work;
  _next = (_next + 1) % kHistory;
  _samples = std::min(_samples + 1, kHistory);
}

void Inspector::Draw(Engine& engine) {
  Record(engine);
  if (!_shown) return;
  ImGui::SetCurrentContext(_context);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();

  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(6, 6), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(std::min(400.0f, display.x - 12), std::min(display.y * 0.75f, display.y - 12)),
                           ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.9f);
  // Two tabs, so that the scene's tree and the selected object get the window's whole height.
  const bool open = ImGui::Begin("Inspector (F1)");
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  _panel.panelX0 = pos.x;
  _panel.panelY0 = pos.y;
  _panel.panelX1 = pos.x + size.x;
  _panel.panelY1 = pos.y + size.y;
  if (open && ImGui::BeginTabBar("tabs")) {
    if (ImGui::BeginTabItem("Stats")) {
      DrawFramePanel();
      DrawRenderPanel(engine.RenderBackend().Stats());
      DrawStatPanels();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Scene")) {
      DrawScenePanel(engine);
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  ImGui::End();
  ImGui::Render();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);  // over the window, whatever target the game drew last
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::DrawFramePanel() {
  if (!ImGui::CollapsingHeader("Frame", ImGuiTreeNodeFlags_DefaultOpen)) return;
  if (_samples == 0) return;
  FrameSample mean;
  float worst = 0.0f;
  for (size_t i = 0; i < _samples; ++i) {
    const FrameSample& s = _history[i];
    mean.interval += s.interval;
    mean.work += s.work;
    mean.scene += s.scene;
    mean.ui += s.ui;
    mean.rest += s.rest;
    worst = std::max(worst, s.work);
  }
  const float n = static_cast<float>(_samples);
  for (float* f : {&mean.interval, &mean.work, &mean.scene, &mean.ui, &mean.rest}) *f /= n;
  const FrameSample& last = _history[(_next + kHistory - 1) % kHistory];
  ImGui::Text("frame %.1f ms (%.0f fps), engine work %.2f ms", mean.interval,
              mean.interval > 0.0f ? 1000.0f / mean.interval : 0.0f, mean.work);
  char overlay[48];
  std::snprintf(overlay, sizeof overlay, "work ms, worst %.2f", worst);
  // Oldest frame first: the slot after the newest.
  ImGui::PlotLines("##work", _workPlot.data(), static_cast<int>(kHistory), static_cast<int>(_next), overlay, 0.0f,
                   std::max(1.0f, worst * 1.15f), ImVec2(ImGui::GetContentRegionAvail().x, 42));
  if (!ImGui::BeginTable("sections", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV)) return;
  ImGui::TableSetupColumn("ms", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableSetupColumn("last", ImGuiTableColumnFlags_WidthFixed, 56);
  ImGui::TableSetupColumn("mean", ImGuiTableColumnFlags_WidthFixed, 56);
  ImGui::TableHeadersRow();
  auto row = [](std::string_view name, float lastMs, float meanMs) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(name.data(), name.data() + name.size());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(Ms(lastMs).c_str());
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(Ms(meanMs).c_str());
  };
  // The last frame's sections, each with its mean over the frames kept (0 in a frame it did not run).
  for (const FrameProfiler::Section& section : last.sections) {
    double sum = 0.0;
    for (size_t i = 0; i < _samples; ++i) {
      for (const FrameProfiler::Section& other : _history[i].sections) {
        if (other.name == section.name) sum += other.milliseconds;
      }
    }
    row(section.name, static_cast<float>(section.milliseconds), static_cast<float>(sum) / n);
  }
  row("render (scene)", last.scene, mean.scene);
  row("UI", last.ui, mean.ui);
  row("rest", last.rest, mean.rest);
  row("engine work", last.work, mean.work);
  ImGui::EndTable();
}

void Inspector::DrawRenderPanel(const RenderStats& stats) {
  if (!ImGui::CollapsingHeader("Render", ImGuiTreeNodeFlags_DefaultOpen)) return;
  if (!BeginRowsTable("render")) return;
  Row("draw calls", stats.drawCalls);
  Row("batches", stats.batches);
  Row("instances", stats.instances);
  Row("crowd instances", stats.crowdInstances);
  Row("crowd draw calls", stats.crowdDrawCalls);
  Row("shadow draws", stats.shadowDrawCalls);
  Row("particles", stats.particles);
  Row("UI draw calls", stats.uiDrawCalls);
  ImGui::EndTable();
}

void Inspector::DrawStatPanels() {
  for (size_t i = 0; i < _providers.size(); ++i) {
    Provider& p = _providers[i];
    // The index separates panels that share a title, and the "rows" tables inside them, which all
    // use the same name.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::CollapsingHeader(p.title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      // The sink lives on between frames, so without clearing the rows would pile up. A collapsed
      // panel does not call its provider.
      p.rows.Clear();
      p.fill(p.rows);
      if (p.rows.Rows().empty()) {
        ImGui::TextDisabled("nothing to show");
      } else if (BeginRowsTable("rows")) {
        for (const StatRow& r : p.rows.Rows()) Row(r.label.c_str(), r.value);
        ImGui::EndTable();
      }
    }
    ImGui::PopID();
  }
}

void Inspector::DrawScenePanel(Engine& engine) {
  Scene& scene = engine.GetScene();
  ImGui::TextDisabled("%zu objects; click one to see its components", scene.ObjectCount());
  // The tree above, the selected object below, each scrolling on its own.
  const float treeHeight = std::max(120.0f, ImGui::GetContentRegionAvail().y * 0.4f);
  if (ImGui::BeginChild("tree", ImVec2(0, treeHeight), true)) {
    for (GameObject* root : scene.Roots()) DrawTreeNode(*root);
  }
  // EndChild is due even when BeginChild returned false.
  ImGui::EndChild();
  if (ImGui::BeginChild("selection", ImVec2(0, 0), false)) DrawSelection();
  ImGui::EndChild();
}

void Inspector::DrawTreeNode(GameObject& object) {
  const auto& children = object.GetTransform().Children();
  ImGuiTreeNodeFlags flags =
      ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick | ImGuiTreeNodeFlags_SpanAvailWidth;
  // A childless node pushes nothing on ImGui's tree stack, so it must not be popped below.
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
  if (_selected.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  // Inactive in the hierarchy reads dimmed; "inactive" marks the object that is switched off itself.
  const bool dim = !object.ActiveInHierarchy();
  if (dim) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  const char* name = object.Name().empty() ? "(no name)" : object.Name().c_str();
  // Identity comes from the instance id, so siblings with equal names open separately and a
  // renamed object keeps its open state.
  const void* id = reinterpret_cast<const void*>(static_cast<intptr_t>(object.InstanceId()));
  const bool open = ImGui::TreeNodeEx(id, flags, "%s%s", name, object.ActiveSelf() ? "" : "  (inactive)");
  // Popped before the children are drawn, so that each sets its own colour.
  if (dim) ImGui::PopStyleColor();
  // A click on the arrow only opens or closes the node; a click elsewhere on it selects.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) _selected = Ref<GameObject>(object);
  // A leaf also reports itself open, so the child check is what keeps TreePop matched to a push.
  if (open && !children.empty()) {
    for (Transform* child : children) DrawTreeNode(child->GetGameObject());
    ImGui::TreePop();
  }
}

void Inspector::DrawSelection() {
  GameObject* object = _selected.Get();
  if (!object) {
    // A reference that was set but now yields null means the object is gone; one never set means
    // nothing was picked yet.
    ImGui::TextDisabled("%s", _selected.IsSet() ? "the selected object was destroyed" : "nothing selected");
    return;
  }
  ImGui::Text("%s", object->Name().c_str());
  ImGui::SameLine();
  ImGui::TextDisabled("id %d", object->InstanceId());
  if (BeginRowsTable("object")) {
    Row("active", std::string(object->ActiveSelf() ? "yes" : "no") +
                      (object->ActiveInHierarchy() ? "" : ", inactive in the hierarchy"));
    Row("layer", object->LayerName());
    if (!object->Tag().empty()) Row("tag", object->Tag());
    const Transform& t = object->GetTransform();
    Row("local position", VecText(t.LocalPosition()));
    Row("local rotation", VecText(t.LocalEulerAngles()) + " deg");
    Row("local scale", VecText(t.LocalScale()));
    Row("world position", VecText(t.Position()));
    ImGui::EndTable();
  }
  int index = 0;
  for (const auto& component : object->Components()) {
    // Only live components use up an index: if the second of three is dead, the third gets 1.
    if (component->Alive()) DrawComponent(*component, index++);
  }
}

void Inspector::DrawComponent(Component& component, int index) {
  // The nodes below share the id "component", so the index alone tells them apart. The title is
  // not part of the identity, and a component that gets disabled stays open or closed as it was.
  ImGui::PushID(index);
  const std::string title = TypeDisplayName(typeid(component)) + (component.Enabled() ? "" : "  (disabled)");
  if (ImGui::TreeNodeEx("component", ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_Framed, "%s", title.c_str())) {
    // Built anew on each draw, so the rows show current values; a closed component is not
    // reflected at all.
    FieldTextWriter writer(kMaxListItems);
    component.Reflect(writer);
    if (writer.Rows().empty()) {
      ImGui::TextDisabled("no declared fields");
    } else {
      DrawFieldRows(writer.Rows());
    }
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace engine
