// The element engine: install, update, plot and kill of a module's element
// tree, in walk order (an element, then the subtrees of its children).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "host/needle.h"

namespace host {

// Scans the small table in order. The result is a string literal and never null, so element_name
// can pass it straight to "%s" even for a kind the table lacks.
const char* kind_name(uint32_t kind) {
    for (const ElementKindName& k : element_kinds)
        if (k.kind == kind) return k.name;
    return "unknown";
}

namespace {

// Beyond this many pixels from the gauge's corner nothing can be seen.
constexpr double far_off = 1 << 30;

// The host fills a source token variable before the element's callback runs.
void fill(MODULE_VAR& var, const Host& host) {
    // The previous value moves to var_old before it is overwritten, so a callback can compare the
    // two. A variable with id 0 has no token: it reads 0.0 and the host is not asked.
    var.var_old = var.var_value;
    var.var_value = var.id != 0 ? host.token(var.id) : 0.0;
}

// Gives the first source id that is not 0. Strings are searched in array order, sliders take x
// before y, and a static or unknown kind falls through to 0.
uint32_t first_token(const ELEMENT_HEADER* e) {
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: return reinterpret_cast<const ELEMENT_NEEDLE*>(e)->source.id;
        case ELEMENT_TYPE_ICON: return reinterpret_cast<const ELEMENT_ICON*>(e)->source.id;
        case ELEMENT_TYPE_STRING:
            for (const MODULE_VAR& v : reinterpret_cast<const ELEMENT_STRING*>(e)->source)
                if (v.id != 0) return v.id;
            return 0;
        case ELEMENT_TYPE_SLIDER: {
            auto* s = reinterpret_cast<const ELEMENT_SLIDER*>(e);
            return s->x.source.id != 0 ? s->x.source.id : s->y.source.id;
        }
    }
    return 0;
}

// The index shown by an icon: the value truncated and limited to the
// picture count; NaN shows the first picture.
int icon_index(double value, uint32_t count) {
    // The tests come before the casts because converting NaN or an out-of-range double to int is
    // undefined. With 4 pictures, 2.9 gives 2, 7.5 gives 3 and -2 gives 0. The zero count is
    // caught here, before count - 1 could wrap around.
    if (std::isnan(value) || value < 1.0 || count == 0) return 0;
    if (value >= static_cast<double>(count - 1)) return static_cast<int>(count - 1);
    return static_cast<int>(value);
}

}  // namespace

// Builds the name used in fault messages, such as "element 2 (needle at 40,60)". The number is the
// element's place in walk order, or -1 if it is not in the index.
std::string Gauge::element_name(const ELEMENT_HEADER* e) const {
    auto it = element_index_.find(e);
    char text[96];
    std::snprintf(text, sizeof text, "element %d (%s at %d,%d)",
                  it == element_index_.end() ? -1 : static_cast<int>(it->second),
                  kind_name(e->element_type), e->position.x, e->position.y);
    return text;
}

// The pointer leads into elements_, so it holds only until the next install, kill or unload clears
// that vector. An element that is not installed gives null.
const ElementState* Gauge::element_state(const ELEMENT_HEADER* e) const {
    auto it = element_index_.find(e);
    return it == element_index_.end() ? nullptr : &elements_[it->second];
}

// Like initialize and generate below, this service just logs the call. The work on the tree is
// done in install, update, plot and kill.
void Gauge::element_list_query(ELEMENT_HEADER* root) {
    log_call(Service::element_list_query, {logged_address(root)});
}

void Gauge::element_list_initialize(ELEMENT_HEADER* root) {
    log_call(Service::element_list_initialize, {logged_address(root)});
}

void Gauge::element_list_generate(ELEMENT_HEADER* root, uint32_t phase) {
    log_call(Service::element_list_generate, {logged_address(root), phase});
}

// Each picture id is looked up and decoded once; later requests, also from other elements or a
// later install, get the kept copy. pictures_ holds pointers to the pictures, so the addresses
// handed out stay valid as it grows.
const Picture* Gauge::load_picture(const ResourceSet& resources, RESOURCE_ID id,
                                   const char* record) {
    for (const auto& p : pictures_)
        if (p->id == id) return p.get();
    auto missing = [&](const std::string& why) {
        char text[64];
        std::snprintf(text, sizeof text, "bitmap 0x%X", id);
        fault(FaultKind::bitmap, std::string(record) + ": " + text + " " + why);
        // A placeholder with the wanted id is kept in place of the picture. So load_picture never
        // returns null, and asking for the same id again finds the placeholder and does not fault
        // a second time.
        pictures_.push_back(std::make_unique<Picture>());
        pictures_.back()->id = id;
        return pictures_.back().get();
    };
    std::optional<std::vector<uint8_t>> dib = resources.find(ResourceType::bitmap(), id);
    if (!dib) return missing("is not in the module's resources");
    try {
        // The picture is decoded before push_back runs, so a throwing decode_dib leaves no
        // half-made entry in pictures_ and missing() can add its placeholder.
        pictures_.push_back(std::make_unique<Picture>(decode_dib(*dib, id)));
    } catch (const std::exception& error) {
        return missing(std::string("cannot be read: ") + error.what());
    }
    return pictures_.back().get();
}

// Appends the element to elements_ and then recurses into its children, which yields the walk
// order that update and plot rely on. A repeated record is faulted and skipped together with its
// subtree, which also ends the recursion if the tree loops back on itself.
void Gauge::install_element(ELEMENT_HEADER* e, int depth, const ResourceSet& resources) {
    if (element_index_.count(e)) {
        fault(FaultKind::element_records, element_name(e) + ": appears twice in the element tree");
        return;
    }
    // The index entry comes first: element_name below then finds the walk number instead of -1,
    // and a child that points back to this element is recognised as a repeat.
    element_index_[e] = elements_.size();
    elements_.push_back(ElementState{});
    // References into elements_ are kept to short scopes, because installing the children appends
    // to the vector and may move its storage.
    size_t index = elements_.size() - 1;
    std::string record = element_name(e);
    {
        ElementState& s = elements_[index];
        s.element = e;
        s.depth = depth;
        s.first_token = first_token(e);
        // A needle's picture is placed with its pivot on the needle's position.
        s.x = e->position.x - e->pivot.x;
        s.y = e->position.y - e->pivot.y;
    }
    std::vector<const Picture*> pictures;
    switch (e->element_type) {
        case ELEMENT_TYPE_STATIC:
        case ELEMENT_TYPE_NEEDLE:
        case ELEMENT_TYPE_SLIDER:
            pictures.push_back(load_picture(resources, e->resource_id, record.c_str()));
            break;
        case ELEMENT_TYPE_ICON: {
            auto* icon = reinterpret_cast<ELEMENT_ICON*>(e);
            // A wrong count is reported but does not stop the install: at most four pictures are
            // loaded, and a count of 0 leaves none, so the icon is not shown.
            if (icon->picture_count < 1 || icon->picture_count > 4)
                fault(FaultKind::element_records, record + ": an icon has " +
                                                      std::to_string(icon->picture_count) +
                                                      " pictures (1 to 4)");
            for (uint32_t i = 0; i < icon->picture_count && i < 4; ++i)
                pictures.push_back(load_picture(resources, e->resource_id + icon_picture_step * i,
                                                record.c_str()));
            break;
        }
        case ELEMENT_TYPE_STRING: {
            auto* str = reinterpret_cast<ELEMENT_STRING*>(e);
            ElementState& s = elements_[index];
            // The text area is followed by the guard, and both start out filled with the guard
            // byte. With max_chars 8, bytes 0 to 8 are the text area and bytes 9 to 24 the guard.
            // The zero written next makes it an empty string until a callback writes to it.
            s.text_buffer.assign(str->max_chars + 1 + text_guard_size, text_guard_byte);
            s.text_buffer[0] = '\0';
            break;
        }
        // An unknown kind is reported but keeps its place in the walk. It has no picture and is
        // not drawn, while its children are still installed.
        default:
            fault(FaultKind::element_records,
                  record + ": unknown element kind " + std::to_string(e->element_type));
    }
    elements_[index].pictures = pictures;
    if (e->children != nullptr)
        for (ELEMENT_HEADER* const* child = e->children; *child != nullptr; ++child)
            install_element(*child, depth + 1, resources);
}

void Gauge::element_list_install(ELEMENT_HEADER* root, void* resource_handle) {
    log_call(Service::element_list_install,
             {logged_address(root), logged_address(resource_handle)});
    // The old tree is dropped before the handle is checked, so a refused install leaves nothing
    // installed and a later update or plot reports a call_order fault.
    elements_.clear();
    element_index_.clear();
    if (!module_ || resource_handle != module_->resource_handle()) {
        fault(FaultKind::service_argument,
              "element_list_install was given a resource handle that is not the module's");
        return;
    }
    install_element(root, 0, module_->resources());

    // The records point into the host's storage only now that it stays put.
    for (ElementState& s : elements_) {
        ELEMENT_HEADER* e = s.element;
        // From here on the module's records hold addresses inside elements_ (the state, its image
        // and its text buffer), so the vector must not grow while the tree is installed.
        e->host_element = &s;
        const Picture* p = s.pictures.empty() ? nullptr : s.pictures[0];
        s.image.size = p ? PIXSIZE{p->width, p->height} : PIXSIZE{0, 0};
        s.image.host_image = const_cast<Picture*>(p);
        // Null where no picture was loaded, as for an icon with a count of 0. A missing bitmap
        // still gets a record, since load_picture supplied a placeholder.
        IMAGE* image = p ? &s.image : nullptr;
        switch (e->element_type) {
            case ELEMENT_TYPE_STATIC:
                reinterpret_cast<ELEMENT_STATIC*>(e)->picture = &s.image;
                break;
            case ELEMENT_TYPE_NEEDLE: {
                auto* n = reinterpret_cast<ELEMENT_NEEDLE*>(e);
                n->picture = image;
                s.calibration =
                    NeedleCalibration(e->position, n->nonlinearity, n->nonlinearity_entries);
                // The angle for 0 gives the needle a defined direction if a plot comes before the
                // first update.
                s.angle = s.calibration.angle_for(0.0);
                s.turnable = turnable(p);
                break;
            }
            case ELEMENT_TYPE_SLIDER: reinterpret_cast<ELEMENT_SLIDER*>(e)->picture = image; break;
            case ELEMENT_TYPE_ICON: reinterpret_cast<ELEMENT_ICON*>(e)->picture = image; break;
            case ELEMENT_TYPE_STRING: {
                auto* str = reinterpret_cast<ELEMENT_STRING*>(e);
                str->text = s.text_buffer.data();
                // The size told to the module includes the terminating zero but not the guard: 9
                // for max_chars 8.
                str->text_size = str->max_chars + 1;
                // The texts of every frame fit where they are kept.
                s.text.reserve(str->max_chars);
                s.drawn_text.reserve(str->max_chars);
                break;
            }
        }
    }
    // The root is in elements_ for certain: the index was just cleared, so it cannot have been
    // skipped as a repeat. Its picture sets the size of the framebuffer and of the base layer,
    // which must match because the plot copies rows between them at the same offsets.
    const ElementState& background = elements_.front();
    gauge_width_ = background.image.size.x;
    gauge_height_ = background.image.size.y;
    if (root->element_type != ELEMENT_TYPE_STATIC)
        fault(FaultKind::element_records,
              element_name(root) + ": the background element is not a static element");
    framebuffer_.resize(gauge_width_, gauge_height_);
    drawn_ = false;  // the first plot draws everything
    base_.resize(gauge_width_, gauge_height_);
    // All static elements start in the base layer, and the plot takes one out when its look
    // changes. The layer itself is drawn later, in the plot, because it needs the looks computed
    // there.
    for (ElementState& s : elements_) s.in_base = s.element->element_type == ELEMENT_TYPE_STATIC;
    base_valid_ = false;
}

// Needles with the same picture share one turnable copy. The key is the picture's address, which
// stays valid because pictures_ is emptied only in forget_tree, together with this cache. The
// copies are held by pointer, so they too stay put as the list grows.
const TurnablePicture* Gauge::turnable(const Picture* picture) {
    if (picture == nullptr) return nullptr;
    for (const auto& [p, t] : turnables_)
        if (p == picture) return t.get();
    turnables_.emplace_back(picture, std::make_unique<TurnablePicture>(*picture));
    return turnables_.back().second.get();
}

// Runs after each string update: it looks for changed guard bytes, then copies the text out of the
// module's buffer into s.text, which the plot compares with what it drew last.
void Gauge::check_text_guard(ElementState& s) {
    auto* str = reinterpret_cast<ELEMENT_STRING*>(s.element);
    size_t size = str->max_chars + 1;
    bool overrun = false;
    for (size_t i = size; i < s.text_buffer.size(); ++i)
        overrun |= s.text_buffer[i] != text_guard_byte;
    if (overrun) {
        fault(FaultKind::text_buffer, element_name(s.element) +
                                          ": the callback wrote past its text buffer of " +
                                          std::to_string(size) + " bytes");
        // The guard is restored so that the next update reports a new overrun and not this one
        // again.
        std::fill(s.text_buffer.begin() + static_cast<std::ptrdiff_t>(size), s.text_buffer.end(),
                  text_guard_byte);
    }
    const char* text = s.text_buffer.data();
    // The search stops at the end of the text area. If there is no zero in it, the text is cut to
    // max_chars: with a size of 9, the length 9 becomes 8. So s.text stays within the space
    // reserved at install.
    size_t length = strnlen(text, size);
    if (length == size) {
        fault(FaultKind::text_buffer,
              element_name(s.element) + ": the text in its buffer has no terminating zero");
        length = size - 1;
    }
    s.text.assign(text, length);
}

// Fills the sources, runs the callback if there is one, and stores the result both in the module's
// record and in the host's state. Nothing is drawn here; the next plot finds the change by
// comparing looks.
void Gauge::update_element(ElementState& s) {
    ELEMENT_HEADER* e = s.element;
    s.updated = true;
    switch (e->element_type) {
        case ELEMENT_TYPE_STATIC: break;
        case ELEMENT_TYPE_NEEDLE: {
            auto* n = reinterpret_cast<ELEMENT_NEEDLE*>(e);
            fill(n->source, host_);
            // Without a callback the token's value is used as it is. The callback gets the whole
            // variable, so it can read var_old too.
            s.value = n->callback ? n->callback(&n->source) : n->source.var_value;
            n->value = s.value;
            s.angle = s.calibration.angle_for(s.value);
            break;
        }
        case ELEMENT_TYPE_STRING: {
            auto* str = reinterpret_cast<ELEMENT_STRING*>(e);
            // Every source is refreshed before the callback runs, although just the first one's
            // value is passed to it.
            for (MODULE_VAR& v : str->source) fill(v, host_);
            double in = str->source[0].var_value;
            s.value = str->callback ? str->callback(in) : in;
            str->value = s.value;
            check_text_guard(s);
            break;
        }
        case ELEMENT_TYPE_SLIDER: {
            auto* sl = reinterpret_cast<ELEMENT_SLIDER*>(e);
            // Both axes are filled before either callback runs, so each callback sees current
            // values for x and y.
            fill(sl->x.source, host_);
            fill(sl->y.source, host_);
            double vx = sl->x.callback ? sl->x.callback(&sl->x.source) : sl->x.source.var_value;
            double vy = sl->y.callback ? sl->y.callback(&sl->y.source) : sl->y.source.var_value;
            sl->value_x = vx;
            sl->value_y = vy;
            s.value = vy;
            // The position keeps its fraction here and is rounded when plotted: position 10, value
            // 4 and scale 2.5 give 20.0.
            s.x = e->position.x + vx * sl->x.scale;
            s.y = e->position.y + vy * sl->y.scale;
            break;
        }
        case ELEMENT_TYPE_ICON: {
            auto* icon = reinterpret_cast<ELEMENT_ICON*>(e);
            fill(icon->source, host_);
            s.value = icon->callback ? icon->callback(&icon->source) : icon->source.var_value;
            icon->value = s.value;
            // Limited by the number of pictures loaded, not by the record's picture_count, so the
            // index fits s.pictures even if the record claims more than four.
            s.picture_index = icon_index(s.value, static_cast<uint32_t>(s.pictures.size()));
            if (!s.pictures.empty()) {
                const Picture* p = s.pictures[static_cast<size_t>(s.picture_index)];
                // The record's picture pointer leads to s.image, so changing the image in place
                // shows the module the new state's picture without touching the pointer.
                s.image.size = PIXSIZE{p->width, p->height};
                s.image.host_image = const_cast<Picture*>(p);
            }
            break;
        }
    }
}

// Runs in walk order, so an element's callbacks run before those of its children. The root must be
// the one installed last.
void Gauge::element_list_update(ELEMENT_HEADER* root) {
    log_call(Service::element_list_update, {logged_address(root)});
    if (elements_.empty() || elements_.front().element != root) {
        fault(FaultKind::call_order,
              "element_list_update of an element tree that is not installed");
        return;
    }
    for (ElementState& s : elements_) update_element(s);
}

// Reads the live record at each plot, so a change the module makes to flags, position or colours
// shows without an update. A slider's position, a needle's angle and an icon's picture come from
// the last update.
ElementLook Gauge::look_of(const ElementState& s) const {
    const ELEMENT_HEADER* e = s.element;
    ElementLook look;
    look.shown = !(e->image_flags & IMAGE_HIDDEN);
    look.x = e->position.x;
    look.y = e->position.y;
    switch (e->element_type) {
        case ELEMENT_TYPE_STATIC:
            look.picture = s.pictures.empty() ? nullptr : s.pictures[0];
            break;
        case ELEMENT_TYPE_NEEDLE: {
            auto* n = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
            look.picture = s.pictures.empty() ? nullptr : s.pictures[0];
            look.pivot_x = e->pivot.x;
            look.pivot_y = e->pivot.y;
            look.tip_x = n->needle_tip.x;
            look.tip_y = n->needle_tip.y;
            look.angle = s.angle;
            break;
        }
        case ELEMENT_TYPE_SLIDER:
            look.picture = s.pictures.empty() ? nullptr : s.pictures[0];
            // A slider moved far off the gauge (or to no number at all) is
            // not drawn: its rounded position would not fit the raster's
            // integer coordinates.
            if (std::fabs(s.x) < far_off && std::fabs(s.y) < far_off) {
                look.x = static_cast<int>(std::lround(s.x));
                look.y = static_cast<int>(std::lround(s.y));
            } else {
                look.shown = false;
                // Fixed coordinates make every off-gauge position compare equal, so a slider
                // moving about out there causes no redraw.
                look.x = look.y = 0;
            }
            break;
        case ELEMENT_TYPE_ICON:
            look.picture =
                s.pictures.empty() ? nullptr : s.pictures[static_cast<size_t>(s.picture_index)];
            break;
        case ELEMENT_TYPE_STRING: {
            auto* str = reinterpret_cast<const ELEMENT_STRING*>(e);
            look.width = str->box.x;
            look.height = str->box.y;
            look.text_colour = from_colorref(str->text_color);
            look.background_colour = from_colorref(str->background_color);
            // Returns early because a string has no picture, and the test at the end would hide
            // it.
            return look;
        }
        default: look.shown = false;
    }
    look.shown = look.shown && look.picture != nullptr;
    return look;
}

// The pixels the element covers as it looks now (s.look).
Box Gauge::box_of_look(const ElementState& s) const {
    const ElementLook& l = s.look;
    if (!l.shown) return {};
    switch (s.element->element_type) {
        case ELEMENT_TYPE_NEEDLE: {
            if (s.turnable == nullptr) return {};
            // The direction from pivot to tip in the unturned picture. The picture turns by the
            // difference: if it points to 90 and the needle is to show 120, it turns by 30.
            // draw_look must use the same angle, or the box would not match the pixels drawn.
            double own = direction_degrees(l.pivot_x, l.pivot_y, l.tip_x, l.tip_y);
            return rotated_box(*s.turnable, l.pivot_x, l.pivot_y, l.x, l.y, l.angle - own);
        }
        case ELEMENT_TYPE_STRING: {
            Box box{l.x, l.y, l.x, l.y};
            // The far edges are summed in 64 bits and limited, since an int could overflow: x
            // 2147483000 with width 1000 ends at 2147483647. A box without a positive width and
            // height stays empty.
            if (l.width > 0 && l.height > 0)
                box = Box{l.x, l.y,
                          static_cast<int>(std::min<int64_t>(int64_t{l.x} + l.width, INT32_MAX)),
                          static_cast<int>(std::min<int64_t>(int64_t{l.y} + l.height, INT32_MAX))};
            // The box of the text is added to the background's, so both are redrawn together. It
            // is measured from drawn_text, which the plot must therefore set before calling this.
            return union_of(box, segment_text_box(l.x, l.y, l.width, l.height, s.drawn_text));
        }
        default: return blit_box(*l.picture, l.x, l.y);
    }
}

// Draws the element as it looks now (s.look), inside CLIP.
void Gauge::draw_look(Image& image, const ElementState& s, const Box& clip) const {
    const ElementLook& l = s.look;
    if (!l.shown) return;
    switch (s.element->element_type) {
        case ELEMENT_TYPE_NEEDLE: {
            if (s.turnable == nullptr) return;
            double own = direction_degrees(l.pivot_x, l.pivot_y, l.tip_x, l.tip_y);
            blit_rotated(image, *s.turnable, l.pivot_x, l.pivot_y, l.x, l.y, l.angle - own, clip);
            return;
        }
        case ELEMENT_TYPE_STRING:
            // The background goes first and the text over it, both held inside the clip.
            fill_rect(image, l.x, l.y, l.width, l.height, l.background_colour, clip);
            draw_segment_text(image, l.x, l.y, l.width, l.height, s.drawn_text, l.text_colour,
                              clip);
            return;
        default: blit(image, *l.picture, l.x, l.y, clip);
    }
}

// Adds BOX to the boxes the plot redraws: joined with a box it overlaps
// where one box is no larger than the two, else kept apart (what both hold
// is then drawn twice, the same each time).
void Gauge::mark_dirty(Box box) {
    // Clipping to the framebuffer here lets the plot use the box edges as pixel indexes without
    // further checks.
    box = intersection(box, box_of(framebuffer_));
    if (box.empty()) return;
    for (size_t i = 0; i < dirty_.size();) {
        // Two 10 by 10 boxes side by side join, since their union of 200 pixels is no more than
        // 100 + 100. Touching only at a corner they stay apart, as the union would be 400.
        Box joined = union_of(dirty_[i], box);
        if (joined.area() <= dirty_[i].area() + box.area()) {
            box = joined;
            dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;  // the larger box may now join others
        } else {
            ++i;
        }
    }
    if (dirty_.size() == max_dirty_boxes) {
        // Full: joined with the box it grows least, which may then join others.
        size_t best = 0;
        int64_t growth = INT64_MAX;
        for (size_t i = 0; i < dirty_.size(); ++i) {
            int64_t g = union_of(dirty_[i], box).area() - dirty_[i].area();
            if (g < growth) {
                growth = g;
                best = i;
            }
        }
        Box joined = union_of(dirty_[best], box);
        dirty_.erase(dirty_.begin() + static_cast<std::ptrdiff_t>(best));
        // One box was just removed, so the inner call finds room and the recursion goes no deeper.
        return mark_dirty(joined);
    }
    dirty_.push_back(box);
}

void Gauge::element_list_plot(ELEMENT_HEADER* root) {
    log_call(Service::element_list_plot, {logged_address(root)});
    if (elements_.empty() || elements_.front().element != root) {
        fault(FaultKind::call_order, "element_list_plot of an element tree that is not installed");
        return;
    }
    // Within draw() these were reset at its start, so the boxes of several plots in one draw add
    // up.
    if (!drawing_) {  // a plot of its own, outside the draw routine
        pixels_changed_ = false;
        dirty_box_ = Box{};
        dirty_boxes_.clear();
    }
    const bool everything = !drawn_;
    drawn_ = true;
    dirty_.clear();
    for (size_t i = 0; i < elements_.size(); ++i) {
        ElementState& s = elements_[i];
        ElementLook look = look_of(s);
        bool is_string = s.element->element_type == ELEMENT_TYPE_STRING;
        // The text is compared separately because ElementLook does not hold it.
        if (!everything && look == s.look && (!is_string || s.text == s.drawn_text)) continue;
        if (s.in_base && !everything) {  // it leaves the base layer
            // From now on the element is drawn one by one like the moving kinds, so a static that
            // keeps changing costs one redraw of the base layer, not one at each change.
            s.in_base = false;
            base_valid_ = false;
        }
        // Saved before drawn_box is replaced, because the pixels the element leaves must be
        // redrawn too. The look and the text are then stored first, as box_of_look reads both.
        const Box before = s.drawn_box;
        s.look = look;
        if (is_string) s.drawn_text = s.text;
        s.drawn_box = box_of_look(s);
        // The box it leaves and the box it takes: one box where that is no
        // larger than the two, as mark_dirty would join them.
        const Box both = union_of(before, s.drawn_box);
        if (both.area() <= before.area() + s.drawn_box.area()) {
            mark_dirty(both);
        } else {
            mark_dirty(before);
            mark_dirty(s.drawn_box);
        }
    }
    // The first plot replaces the collected boxes with the whole framebuffer, so areas no element
    // covers are cleared as well.
    if (everything) {
        dirty_.clear();
        if (!box_of(framebuffer_).empty()) dirty_.push_back(box_of(framebuffer_));
    }
    // Must follow the loop above, which settles the looks and which elements are still in the base
    // layer.
    if (!dirty_.empty() && !base_valid_) draw_base();
    for (const Box& box : dirty_) {
        // From the base layer, then every other element reaching in; but
        // from nothing, every element reaching in, where one of the base
        // layer reaching in comes after another: the walk draws it over that.
        const bool from_base = base_holds(box);
        for (int y = box.y0; y < box.y1; ++y) {
            const size_t row = static_cast<size_t>(y) * framebuffer_.width;
            uint32_t* to = framebuffer_.pixels.data() + row;
            if (from_base) {
                std::copy(base_.pixels.data() + row + box.x0, base_.pixels.data() + row + box.x1,
                          to + box.x0);
            } else {
                std::fill(to + box.x0, to + box.x1, 0u);
            }
        }
        // Elements already in the copied base pixels are skipped. The rest are drawn in walk
        // order, clipped to the box so that pixels outside it are left alone.
        for (const ElementState& s : elements_)
            if (!(from_base && s.in_base) && s.look.shown && overlap(s.drawn_box, box))
                draw_look(framebuffer_, s, box);
        dirty_box_ = union_of(dirty_box_, box);
        // A full list shrinks to the single box holding everything redrawn so far, including this
        // one, so no redrawn pixel goes unreported.
        if (dirty_boxes_.size() < max_dirty_boxes) dirty_boxes_.push_back(box);
        else dirty_boxes_.assign(1, dirty_box_);
    }
    if (!dirty_.empty()) {
        pixels_changed_ = true;
        // Within draw() the version is raised once at the end instead.
        if (!drawing_) ++pixels_version_;
    }
}

void Gauge::draw_base() {
    std::fill(base_.pixels.begin(), base_.pixels.end(), 0u);
    // Uses the stored looks, so it must run after the plot has refreshed them. Hidden elements are
    // skipped inside draw_look.
    for (const ElementState& s : elements_)
        if (s.in_base) draw_look(base_, s, box_of(base_));
    base_valid_ = true;
}

// Whether the base layer holds the box as the walk draws it: every element
// of the base layer that draws into it comes before every other reaching in.
bool Gauge::base_holds(const Box& box) const {
    bool other_before = false;
    for (const ElementState& s : elements_) {
        if (!s.look.shown || !overlap(s.drawn_box, box)) continue;
        if (!s.in_base) {
            other_before = true;
        } else if (other_before && blit_reaches(*s.look.picture, s.look.x, s.look.y, box)) {
            // If the walk is static A, needle, static B and all reach the box, copying the base
            // would put B under the needle instead of over it, so the box must be drawn from
            // nothing. The picture is not null here, since a static element is shown only with
            // one.
            return false;
        }
    }
    return true;
}

// Uses neither the base layer nor the dirty boxes, so it can be compared with the framebuffer to
// check them. Before the first plot it is a blank image.
Image Gauge::redrawn() const {
    Image image;
    image.resize(framebuffer_.width, framebuffer_.height);
    if (!drawn_) return image;
    for (const ElementState& s : elements_) draw_look(image, s, box_of(image));
    return image;
}

void Gauge::element_list_kill(ELEMENT_HEADER* root) {
    log_call(Service::element_list_kill, {logged_address(root)});
    for (ElementState& s : elements_) {
        ELEMENT_HEADER* e = s.element;
        // The records outlive the host's state, so their pointers into elements_ are taken back
        // before the vector is cleared. A second kill finds no elements and does no more than log.
        e->host_element = nullptr;
        switch (e->element_type) {
            case ELEMENT_TYPE_STATIC:
                reinterpret_cast<ELEMENT_STATIC*>(e)->picture = nullptr;
                break;
            case ELEMENT_TYPE_NEEDLE:
                reinterpret_cast<ELEMENT_NEEDLE*>(e)->picture = nullptr;
                break;
            case ELEMENT_TYPE_SLIDER:
                reinterpret_cast<ELEMENT_SLIDER*>(e)->picture = nullptr;
                break;
            case ELEMENT_TYPE_ICON: reinterpret_cast<ELEMENT_ICON*>(e)->picture = nullptr; break;
            case ELEMENT_TYPE_STRING: {
                auto* str = reinterpret_cast<ELEMENT_STRING*>(e);
                str->text = nullptr;
                str->text_size = 0;
                break;
            }
        }
    }
    // pictures_ and turnables_ are kept, so a later install need not decode them again;
    // forget_tree drops them.
    elements_.clear();
    element_index_.clear();
    base_valid_ = false;
}

}  // namespace host
