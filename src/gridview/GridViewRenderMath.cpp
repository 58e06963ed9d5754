/*
 * Pure arithmetic behind the grid view's drawing, with no GL calls: uniform values, texture
 * windows for knob strips and the background, label and scissor placement, button looks, and
 * vertex lists. Callers turn a Frame into physical pixels with physicalFrame, then pass it to
 * frameMaskFan, lightEntries, falloffQuad and contourDiamond. Each of these scales the frame's
 * centre and size by its scale q, and frameTransform maps the resulting pixels to clip space.
 * Vertex lists are flat x, y float pairs (x, y, u, v for the falloff quad) for triangle fans or
 * strips.
 */
#include "gridview/GridViewRenderMath.h"

#include <cmath>

namespace GridView
{
namespace
{
    /** Hue of the shown colour the pictures are drawn in, turns. */
    constexpr float pictureHue = 0.5416f;
    // Caps the animation step, so a stall of 2 s between paints still moves the animation by only
    // 0.1 s.
    constexpr float maxFrameStepSeconds = 0.1f;
    constexpr float labelMargin = 5.0f;
    constexpr float lightRadiusFactor = 0.225f;
    constexpr float blendLightRadius = 300.0f; // design units
    // The glow slots: the glows shader text reads at most five centres, radii and colours.
    constexpr size_t maxLights = 5;
    constexpr float cornerRadiusFactor = 0.0342388563f;
    constexpr int cornerSegments = 8;
    constexpr int discSegments = 48;
    // Inset, in texels, taken off both the falloff quad's edges and its texture window.
    constexpr float falloffInset = 2.0f;

    // Rotates the local offset (lx, ly) by angle radians and adds it to centre; an angle of 0
    // returns centre + (lx, ly).
    juce::Point<float> turned (juce::Point<float> centre, float lx, float ly, float angle)
    {
        const auto c = std::cos (angle);
        const auto s = std::sin (angle);
        return { centre.x + lx * c - ly * s, centre.y + ly * c + lx * s };
    }

    void add (std::vector<float>& vertices, juce::Point<float> p)
    {
        vertices.push_back (p.x);
        vertices.push_back (p.y);
    }
} // namespace

float hueShiftUniform (float hue)
{
    // Example: hue 0.0 gives -0.5416, which is below -0.5, so 1 is added to give 0.4584; the
    // shorter way round the hue circle is kept.
    auto shift = hue - pictureHue;
    if (shift > 0.5f)
        shift -= 1.0f;
    else if (shift < -0.5f)
        shift += 1.0f;
    return shift;
}

float frameTimeStep (juce::int64 previousMilliseconds, juce::int64 nowMilliseconds)
{
    // A previous time of 0 means no frame has been timed yet, so the first frame does not jump.
    if (previousMilliseconds == 0)
        return 0.0f;
    const auto seconds = (float) (nowMilliseconds - previousMilliseconds) / 1000.0f;
    // Clamping at 0 also absorbs a clock that steps backwards.
    return juce::jlimit (0.0f, maxFrameStepSeconds, seconds);
}

std::optional<KnobFrame> knobFrame (const KnobSlot& knob, const TextureSlot& strip)
{
    // The negated comparison also rejects NaN bounds. The image-size checks keep perRow at least
    // 1, so the division and modulo below never divide by zero.
    if (! (knob.maximum > knob.minimum) || strip.frameCount <= 0 || strip.frameWidth <= 0
        || strip.frameHeight <= 0 || strip.imageWidth < strip.frameWidth || strip.imageHeight < strip.frameHeight)
        return std::nullopt;

    auto u = (knob.value - knob.minimum) / (knob.maximum - knob.minimum);
    // A NaN or infinite fraction falls back to position 0 rather than reaching the rounding.
    u = std::isfinite (u) ? juce::jlimit (0.0f, 1.0f, u) : 0.0f;
    const auto position = knob.reversed ? 1.0f - u : u;

    KnobFrame result;
    // Example: 64 frames at position 0.5 give roundToInt (31.5) = 32. An image 640 wide with
    // 64-wide frames holds 10 per row, so frame 32 sits at column 2, row 3, and u runs 0.2..0.3.
    result.frame = juce::jlimit (0, strip.frameCount - 1, juce::roundToInt ((float) (strip.frameCount - 1) * position));
    const auto perRow = strip.imageWidth / strip.frameWidth;
    result.column = result.frame % perRow;
    result.row = result.frame / perRow;

    const auto fw = (float) strip.frameWidth / (float) strip.imageWidth;
    const auto fh = (float) strip.frameHeight / (float) strip.imageHeight;
    result.uv = { (float) result.column * fw, (float) result.row * fh, (float) (result.column + 1) * fw, (float) (result.row + 1) * fh };
    // Swapping u0 and u1 samples the frame right to left, which draws it mirrored without a second
    // strip.
    if (knob.mirrored)
        std::swap (result.uv[0], result.uv[2]);
    return result;
}

std::array<float, 4> quadBounds (juce::Rectangle<float> area, float w, float h)
{
    // Example: a 100 x 50 area at (200, 0) in an 800 x 400 view becomes (0.25, 0, 0.125, 0.125).
    return { area.getX() / w, area.getY() / h, area.getWidth() / w, area.getHeight() / h };
}

TextureWindow backgroundWindow (int imageWidth, int imageHeight, float viewWidth, float viewHeight, bool coverCrop)
{
    // The negated tests also catch NaN view sizes.
    if (imageWidth <= 0 || imageHeight <= 0 || ! (viewWidth > 0.0f) || ! (viewHeight > 0.0f))
        return { 0.0f, 0.0f, 1.0f, 1.0f };

    const auto a = (float) imageWidth / (float) imageHeight;
    const auto b = viewWidth / viewHeight;
    if (! coverCrop)
        return { 0.0f, 0.0f, 1.0f, a };

    // A picture narrower than the view loses its top and bottom; a wider one loses its sides.
    // Example: a 2:1 picture in a square view has a = 2 and b = 1, so margin = (1 - 0.5) / 2 =
    // 0.25 and the window is (0.25, 0, 0.75, 1).
    if (a < b)
    {
        const auto margin = (1.0f - a / b) / 2.0f;
        return { 0.0f, margin, 1.0f, 1.0f - margin };
    }
    if (a > b)
    {
        const auto margin = (1.0f - b / a) / 2.0f;
        return { margin, 0.0f, 1.0f - margin, 1.0f };
    }
    return { 0.0f, 0.0f, 1.0f, 1.0f };
}

juce::Point<float> labelPosition (juce::Point<float> anchor, float boxHeight, float pictureWidth, float pictureHeight, float viewWidth, float viewHeight)
{
    auto x = anchor.x;
    // The right and bottom pulls come first and the 5 px floor last, so a picture larger than the
    // view keeps its left and top edges on screen.
    if (x + pictureWidth > viewWidth - labelMargin)
        x = viewWidth - pictureWidth - labelMargin;
    // Centres on the anchor using the label box height, not the picture height.
    auto y = anchor.y - boxHeight / 2.0f;
    if (y + pictureHeight > viewHeight - labelMargin)
        y = viewHeight - pictureHeight - labelMargin;
    return { juce::jmax (labelMargin, x), juce::jmax (labelMargin, y) };
}

juce::Rectangle<int> scissorBox (juce::Rectangle<float> area, float viewHeight, int targetHeight)
{
    // Example: a view 400 high and a target 800 high give d = 2. An area at y 50 with height 100
    // has its bottom at 150, so the box starts (400 - 150) x 2 = 500 from the target's bottom.
    const auto d = (float) targetHeight / viewHeight;
    return { juce::roundToInt (area.getX() * d), juce::roundToInt ((viewHeight - area.getBottom()) * d), juce::roundToInt (area.getWidth() * d), juce::roundToInt (area.getHeight() * d) };
}

bool viewButtonActive (int button, int scopeMode, bool showContours, bool showPoints, bool shelfOn)
{
    // Buttons 0 and 1 share scopeMode, so at most one of them is lit; any other button number is
    // unlit.
    switch (button)
    {
        case 0:
            return scopeMode == 0;
        case 1:
            return scopeMode == 1;
        case 2:
            return showContours;
        case 3:
            return showPoints;
        case 4:
            return shelfOn;
        default:
            return false;
    }
}

GroupButtonLook groupButtonLook (int button, const GroupNode& group, int soloGroup, int shownGroup, juce::Colour blendColor)
{
    GroupButtonLook look;
    // Button 4 ignores group, soloGroup and the enabled flag: it takes hue and saturation from
    // blendColor and discards the lightness.
    if (button == 4)
    {
        float lightness = 0.0f;
        blendColor.getHSL (look.hue, look.saturation, lightness);
        look.onTexture = shownGroup == 4;
        look.lumMult = look.onTexture ? 1.0f : 1.3f;
        return look;
    }

    look.hue = group.color.getHue();
    look.saturation = group.color.getSaturation();
    // A disabled group gets the dimmed HALF look even when it is the soloed or shown one.
    if (! group.enabled)
    {
        look.saturation *= 0.5f;
        look.lumMult = 0.6f;
    }
    else if (button == soloGroup || button == shownGroup)
    {
        look.onTexture = true;
        look.lumMult = 1.0f;
    }
    else
    {
        // Enabled groups that are neither soloed nor shown use the HALF picture brightened by 1.3.
        look.lumMult = 1.3f;
    }
    return look;
}

std::array<float, 16> frameTransform (float viewportSide)
{
    // A non-positive side falls back to 1, so the matrix never divides by zero.
    const auto side = viewportSide > 0.0f ? viewportSide : 1.0f;
    // Maps frame x 0..side to clip -1..1 and y 0..side to clip 1..-1, flipping y; the last column
    // (-1, 1, 0, 1) is the translation.
    return { 2.0f / side, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / side, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 1.0f };
}

Frame physicalFrame (const Frame& frame, float renderingScale)
{
    auto physical = frame;
    physical.scale = frame.scale * renderingScale;
    return physical;
}

std::vector<float> frameMaskFan (const Frame& physical)
{
    const auto q = physical.scale;
    const juce::Point<float> centre { q * physical.centre.x, q * physical.centre.y };
    // side / sqrt 2 is half the square's diagonal, and the corner radius is a fixed fraction of
    // it. inner is each arc centre's offset from the middle, so the arcs reach exactly side / 2.
    const auto side = q * physical.size * frameExtentFactor;
    const auto halfDiagonal = side / 1.41421354f;
    const auto corner = cornerRadiusFactor * halfDiagonal;
    const auto inner = side / 2.0f - corner;

    std::vector<float> vertices;
    // Room for the centre, four arcs of cornerSegments + 1 points and one closing point: 38
    // points, or 76 floats.
    vertices.reserve ((size_t) (2 * (2 + 4 * (cornerSegments + 1))));
    add (vertices, centre);

    // Corners in turn (+,+), (-,+), (-,-), (+,-) in the square's own axes, each arc a quarter turn.
    const std::array<juce::Point<float>, 4> signs { { { 1.0f, 1.0f }, { -1.0f, 1.0f }, { -1.0f, -1.0f }, { 1.0f, -1.0f } } };
    for (size_t c = 0; c < signs.size(); ++c)
    {
        // Each corner's arc starts a quarter turn after the previous one's, so the arcs join into
        // one continuous outline.
        const auto start = juce::MathConstants<float>::halfPi * (float) c;
        for (int i = 0; i <= cornerSegments; ++i)
        {
            const auto a = start + juce::MathConstants<float>::halfPi * (float) i / (float) cornerSegments;
            add (vertices, turned (centre, signs[c].x * inner + corner * std::cos (a), signs[c].y * inner + corner * std::sin (a), physical.rotation));
        }
    }
    // Repeats the first rim point so that the fan's last triangle closes the outline.
    vertices.push_back (vertices[2]);
    vertices.push_back (vertices[3]);
    return vertices;
}

std::vector<float> discFan (juce::Point<float> centre, float radius)
{
    std::vector<float> vertices;
    vertices.reserve ((size_t) (2 * (discSegments + 2)));
    add (vertices, centre);
    // i runs up to discSegments inclusive, so the last rim point equals the first and closes the
    // fan.
    for (int i = 0; i <= discSegments; ++i)
    {
        const auto a = juce::MathConstants<float>::twoPi * (float) i / (float) discSegments;
        add (vertices, { centre.x + radius * std::cos (a), centre.y + radius * std::sin (a) });
    }
    return vertices;
}

std::vector<float> turnedSquareStrip (juce::Point<float> centre, float halfSize, float angle)
{
    std::vector<float> vertices;
    vertices.reserve (8);
    // The order (-,-), (+,-), (-,+), (+,+) makes the strip's two triangles cover the square
    // without crossing.
    add (vertices, turned (centre, -halfSize, -halfSize, angle));
    add (vertices, turned (centre, halfSize, -halfSize, angle));
    add (vertices, turned (centre, -halfSize, halfSize, angle));
    add (vertices, turned (centre, halfSize, halfSize, angle));
    return vertices;
}

std::vector<LightEntry> lightEntries (const Frame& physical, const std::array<GroupNode, 4>& groups, const std::array<juce::Point<float>, 4>& groupPositions, bool showGroupNodes, juce::Point<float> modulatedBlendPoint, juce::Colour blendColor, bool showBlendPoint, int soloGroup)
{
    std::vector<LightEntry> entries;
    entries.reserve (maxLights);
    // extent is the frame's side in physical pixels. Group light radii scale with it, while the
    // blend light uses a fixed 300 design units times q.
    const auto extent = physical.scale * physical.size * frameExtentFactor;

    if (showGroupNodes)
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].enabled)
                entries.push_back ({ framePoint (physical, groupPositions[i]), extent * lightRadiusFactor * groups[i].radius, groups[i].color, atFullWeight ((int) i, soloGroup) });

    if (showBlendPoint && entries.size() < maxLights)
        entries.push_back ({ framePoint (physical, blendDiamondUnitPoint (modulatedBlendPoint)), blendLightRadius * physical.scale, blendColor, soloGroup == -1 });

    return entries;
}

std::vector<float> falloffQuad (const Frame& physical, int textureWidth, int textureHeight)
{
    // An empty texture gives an empty list, so nothing is drawn.
    if (textureWidth <= 0 || textureHeight <= 0)
        return {};

    const auto q = physical.scale;
    const auto cx = q * physical.centre.x;
    const auto cy = q * physical.centre.y;
    // Example: a 200-texel texture at q = 2 gives halfW = 200 - 4 = 196 and u0 = 0.01, so the
    // geometry and the window both lose 2 texels per edge.
    const auto halfW = (float) textureWidth * q / 2.0f - falloffInset * q;
    const auto halfH = (float) textureHeight * q / 2.0f - falloffInset * q;
    const auto u0 = falloffInset / (float) textureWidth;
    const auto v0 = falloffInset / (float) textureHeight;

    // Strip order is top-left, top-right, bottom-left, bottom-right, with 4 floats per vertex.
    return { cx - halfW, cy - halfH, u0, v0, cx + halfW, cy - halfH, 1.0f - u0, v0, cx - halfW, cy + halfH, u0, 1.0f - v0, cx + halfW, cy + halfH, 1.0f - u0, 1.0f - v0 };
}

std::vector<float> contourDiamond (const Frame& physical)
{
    const auto q = physical.scale;
    const auto cx = q * physical.centre.x;
    const auto cy = q * physical.centre.y;
    const auto d = q * diamondHalfDiagonal;
    const juce::Point<float> top { cx, cy - d }, right { cx + d, cy }, bottom { cx, cy + d }, left { cx - d, cy };
    // Two triangles, six vertices in all, sharing the top-bottom diagonal; the half-diagonal is
    // scaled by q like the other shapes.
    return { top.x, top.y, right.x, right.y, bottom.x, bottom.y, top.x, top.y, bottom.x, bottom.y, left.x, left.y };
}
} // namespace GridView
