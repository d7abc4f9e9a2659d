// Animated effects on item pixels and around the mascot: pure functions of the item, the pixels and
// the animation time, so a frame can be drawn again bit for bit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "itemart/bodies.h"
#include "itemart/color.h"
#include "itemart/db.h"
#include "itemart/render.h"

namespace itemart {

// The effect state of an item drawn apart from the mascot (icon, bubble, frame): time only, no burst.
Env timeOnly(double t);

// Box of a pixel list; an empty list gives the whole body (0, 0, 14, 11).
box4 boxOf(const std::vector<P>& px);

// Runs the pixel effects named in the item's animation list over px, in list order; each effect
// sees the box of the list as the earlier ones left it. back: the list is drawn behind the body.
void pixelFX(const Item& it, std::vector<P>& px, const Env& env, bool back);

// Flame tongues on the tops of the shape's columns and two rising embers, appended to px. With
// rows the tops come from the rows and the box is the body's; maxY is not used.
void flameFrom(std::vector<P>& px, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, uint32_t seed,
               uint32_t tint, double t, const std::vector<std::string>* rows);
// A bolt striking the box's top when one is due, appended to px; flash lightens px at the strike.
void lightningAt(std::vector<P>& px, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, uint32_t seed,
                 uint32_t tint, double t, bool flash);
// Whether the item's pixel storm, if it has one, rests at t: its pixels stand where they are drawn.
bool stormAtRest(const Item& it, double t);

// The fur colour c at body cell (x, y) with the item's colour effects applied.
uint32_t bodyColorFX(const Item& it, int64_t x, int64_t y, uint32_t c, double t);

// Flame behind, lightning in front, then the surround effects of a species or fur item over the
// whole body. No item or no effect gives two empty lists.
fxLists BodyFX(const Item* it, const Env& env);

// Appends the surround particles of the item's animation names around box: pixels over a solid
// cell of rows go to back, others to front. rows may be null (nothing counts as solid); own is the
// item's pixels, echoed by the silhouette effects when there are no rows. A box of no width or
// height draws nothing.
void surroundFX(const Item& it, std::vector<P>& back, std::vector<P>& front, const fxBox& box,
                const std::vector<std::string>* rows, const std::vector<P>& own, const Env& env);

// Auras: the effect that the aura item's template names, behind and in front of the body.
fxLists renderAura(const Item& it, const Env& env);
// Halo, runes, crystals and wisps; any other name draws nothing.
fxLists aura2(const Item& it, const Env& env);
// Cells not in rows' silhouette at Chebyshev distance exactly r from it, in scan order over the
// body's box grown by r.
std::vector<cellXY> ring(const std::vector<std::string>& rows, int64_t r);

// The particles of a trail item for one frame, to paint behind the body.
std::vector<P> TrailParticles(const Item* it, const Env& env);

// An emote item's speech bubble with its top-left cell at (x, y) (before the bob), in paint order.
std::vector<P> RenderEmote(const Item& it, int64_t x, int64_t y, double t);

// A picture frame of w x h cells from (0, 0) with its effects kept inside the border band.
std::vector<P> RenderFrame(const Item& it, int64_t w, int64_t h, double t);
// The frame's own cells, without effects.
std::vector<P> renderFrameBase(const Item& it, int64_t w, int64_t h, double t);

// The badge of a title item; an unknown badge name draws the ribbon.
std::vector<P> RenderTitleIcon(const Item& it, double t);
// Badge rows by template name.
const rowsTable& titleTpls();

}  // namespace itemart
