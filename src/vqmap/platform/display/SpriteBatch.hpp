#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vqmap/platform/display/DisplayNode.hpp"

namespace vqmap {

class BitmapData;
class Job;
class JobToken;

// Many copies of a few bitmaps at positions, painted by one node in one pass: the drawing of
// thousands of pins or cluster marks without a display node each. Each copy names one of the
// batch's images by index and puts that image's anchor (pixels from its top-left corner) on its
// position; copies paint in the order they were added (later ones on top), whole-pixel aligned.
//
// The copies are composed into one picture, kept in square pieces: a pan (or any paint until the
// next change of images or copies) draws those pieces, not one image per copy. Empty pieces are
// dropped and pieces the copies cover wholly are kept opaque (copied, not blended); a picture
// covered wholly is opaque content, and the painter then skips what lies under it.
//
// The picture is composed on the worker pool: the first paint after a change sends the copies and
// frozen copies of the images to a job and paints the picture it has until the new one arrives
// (then the stage is told to paint again). One job runs at a time; changes meanwhile are composed
// by the next one. A picture taken at once (BitmapData::draw) is composed there and then. Copies
// spread over more than kMaxComposedPixels are painted one by one, every paint, instead.
//
// The batch is not a pointer target itself (as a Bitmap): a hit on a copy counts as its parent's
// content. The owner may answer hits with its own test (an index), else copies' boxes are scanned.
class SpriteBatch : public DisplayNode {
public:
    struct Image {
        std::shared_ptr<BitmapData> data;
        double anchorX = 0;  // pixels from the image's left edge to the point it marks
        double anchorY = 0;
    };
    using HitTest = std::function<bool(double x, double y)>;
    // Copies spread over more pixels than this are painted one by one (64 MiB of ARGB kept at most).
    static constexpr double kMaxComposedPixels = 16.0 * 1024 * 1024;

    SpriteBatch();
    ~SpriteBatch() override;

    // Returns the index copies use; images are kept until clear().
    std::size_t addImage(Image image);
    std::size_t imageCount() const { return images_.size(); }
    // A copy of image `image` (an index addImage returned; others are skipped) with its anchor
    // at (x, y) in this node's coordinates.
    void add(float x, float y, std::uint32_t image = 0);
    // Every copy off; images stay.
    void clearCopies();
    // Every copy's place moved about (px, py) by the factor (x' = px + (x - px) * factor).
    void scaleCopies(double px, double py, double factor);
    // Copies and images off.
    void clear();
    std::size_t size() const { return copies_->size(); }
    void setHitTest(HitTest test) { hitTest_ = std::move(test); }

    void paintContent(PaintContext& context, bool forceSmoothing) const override;
    bool hitContent(double x, double y) const override;
    // The copies' boxes and the picture still shown.
    Rect contentBounds() const override;
    // When the picture is composed for the copies as they are and has no transparent pixel left.
    bool isContentOpaque() const override;
    // The largest rectangle of wholly covered pieces, once composed for the copies as they are.
    Rect opaqueContentBounds() const override;
    // Also while a job runs: the old picture's rectangle, painted until the new one arrives.
    Rect shownOpaqueBounds() const override;
    bool isInteractive() const override { return false; }

    // The picture is there for the copies as they are (no change waits to be composed).
    bool isComposed() const { return !stale_ && !job_; }

private:
    struct Copy {
        float x, y;
        std::uint32_t image;
    };
    // A piece of the composed picture, at (x, y) of this node.
    struct Piece {
        double x, y;
        std::shared_ptr<BitmapData> image;
    };
    struct Input;
    struct Picture {
        std::vector<Piece> pieces;
        Rect bounds;
        bool opaque = false;  // every piece there and wholly covered
        Rect opaqueBounds;    // the largest rectangle of wholly covered pieces
    };

    // The copy's image box, or false for a copy of no image.
    bool boxOf(const Copy& copy, double& left, double& top, double& right, double& bottom) const;
    // Whether the next paint drops the old picture: copies changed to none or too many pixels to keep.
    bool dropsPicture(const Rect& bounds) const;
    void changed();
    // The copies to change, made the batch's own first while a job or the picture's record shares them.
    std::vector<Copy>& writableCopies();
    Rect copiesBounds() const;
    // What a job composes: the copies and the images frozen as they are now.
    std::shared_ptr<const Input> inputOf(const Rect& bounds) const;
    // Whether the picture shown (no job under way) was composed from copies and images as they are now.
    bool showsCopiesAsTheyAre() const;
    // Sends the copies to a job that composes them; the picture shown stays until it returns.
    void startComposing(const Rect& bounds) const;
    // For a picture taken at once: composed here, and a job under way dropped.
    void composeNow(const Rect& bounds) const;
    void show(Picture&& picture) const;
    // Draws the copies into one picture of the bounds and keeps its pieces that are not empty.
    static Picture compose(const Input& input, const JobToken& token);
    void paintPieces(PaintContext& context, bool forceSmoothing) const;

    std::vector<Image> images_;
    // Immutable copies of images_ for the jobs, with the version each was taken at.
    mutable std::vector<std::shared_ptr<const BitmapData>> frozen_;
    mutable std::vector<std::uint64_t> frozenVersions_;
    std::shared_ptr<std::vector<Copy>> copies_ = std::make_shared<std::vector<Copy>>();
    HitTest hitTest_;

    // The picture shown (composed from the copies as they were when its job started).
    mutable Picture shown_;
    mutable std::shared_ptr<Job> job_;
    mutable std::shared_ptr<const Input> composedFor_;  // what the picture shown (or the job) was made of
    mutable bool stale_ = true;
    mutable bool boundsStale_ = true;
    mutable Rect bounds_;
};

}  // namespace vqmap
