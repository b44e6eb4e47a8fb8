// A polyline drawn by the toolkit's painter into an image of its own: the
// yardstick a chart repaint of the same points is timed against.
#pragma once
#include <memory>
#include <vector>

namespace plat::bench {

class PolylineReference {
public:
    // Points in pixels, as the chart would place them in a w x h window.
    PolylineReference(int w, int h, std::vector<int> xs, std::vector<int> ys);
    ~PolylineReference();
    PolylineReference(const PolylineReference&) = delete;
    PolylineReference& operator=(const PolylineReference&) = delete;
    // Clears the image and draws the points as one 1-pixel polyline.
    void draw();
    // A pixel of the image as 0xRRGGBB, so a bench can check it drew.
    unsigned pixel(int x, int y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat::bench
