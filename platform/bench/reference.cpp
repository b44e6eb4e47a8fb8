/*
 * Keeps the points and an RGB32 image behind the header's pointer; draw repaints the image from
 * the points, and pixel reads it back.
 */
#include "plat_bench/reference.h"
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <algorithm>

namespace plat::bench {

struct PolylineReference::Impl {
    QImage image;
    std::vector<QPoint> points;
};

PolylineReference::PolylineReference(int w, int h, std::vector<int> xs, std::vector<int> ys) : impl_(new Impl)
{
    impl_->image = QImage(w, h, QImage::Format_RGB32);
    // Unequal lists lose the longer one's tail: 5 xs and 3 ys give 3 points.
    const size_t n = std::min(xs.size(), ys.size());
    impl_->points.reserve(n);
    for (size_t i = 0; i < n; ++i)
        impl_->points.emplace_back(xs[i], ys[i]);
}

PolylineReference::~PolylineReference() = default;

void PolylineReference::draw()
{
    impl_->image.fill(Qt::white);
    QPainter p(&impl_->image);
    p.setPen(QPen(Qt::black, 0));
    p.drawPolyline(impl_->points.data(), int(impl_->points.size()));
}

// RGB32 holds 0xFF in the top byte; the mask leaves 0xRRGGBB, so white reads 0xFFFFFF.
unsigned PolylineReference::pixel(int x, int y) const { return impl_->image.pixel(x, y) & 0xFFFFFFu; }

} // namespace plat::bench
