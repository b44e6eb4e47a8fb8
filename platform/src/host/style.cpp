// The toolkit's own style, reached through a proxy for one thing: the arrow
// of a menu bar's overflow button. Every menu bar asks for it when it is
// built, and the toolkit reads those pictures by offering each file to every
// image-format plugin before its own reader, which loads all the plugins and
// the libraries behind them at the program's start. Here the arrow is the
// style's own, read the first time something draws or measures it (the
// button shows only when the bar's titles do not fit).
#include "host/host_p.h"
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <QWidget>
#include <memory>

namespace plat {

namespace {

class DeferredIcon final : public QIconEngine {
public:
    DeferredIcon(const QProxyStyle* style, QStyle::StandardPixmap which)
        : style_(const_cast<QProxyStyle*>(style)), which_(which)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // The style's pictures are there; asking must not read them.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("plat.deferred"); }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon& icon()
    {
        if (!made_) {
            // The proxy's own base when it is still there; else whatever
            // style the application has now.
            made_ = std::make_shared<QIcon>(style_ ? style_->QProxyStyle::standardIcon(which_, nullptr, nullptr)
                                                   : QApplication::style()->standardIcon(which_));
        }
        return *made_;
    }

    QPointer<QProxyStyle> style_;
    QStyle::StandardPixmap which_;
    std::shared_ptr<QIcon> made_;
};

class LayerStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        const bool rtl = (widget != nullptr ? widget->layoutDirection() : QGuiApplication::layoutDirection()) ==
                         Qt::RightToLeft;
        if (!rtl && (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
            return QIcon(new DeferredIcon(this, which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void InstallLayerStyle()
{
    // The style the application chose (its default, or the one asked for on
    // the command line or in the environment), behind the proxy.
    const QString key = QApplication::style()->name();
    QApplication::setStyle(new LayerStyle(key));
}

} // namespace plat
