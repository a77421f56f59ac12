/*
 * Bridges a Qt positioning source to the onUpdate and onMutedChange signals. The constructor
 * connects two lambdas that translate positions and access errors, while start and stop forward to
 * Qt and keep running_ in step. The lambdas capture this, so the destructor cuts the connections
 * before it stops the source.
 */
#include "vqmap/platform/device/QtLocationSource.hpp"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <cmath>
#include <limits>

namespace vqmap {

// The Qt connections live on a context object of their own, so none outlives this source.
struct QtLocationSource::Connections {
    QObject context;
};

QtLocationSource::QtLocationSource(QGeoPositionInfoSource* source)
    : source_(source), connections_(std::make_unique<Connections>()) {
    QObject* context = &connections_->context;
    QObject::connect(source_.get(), &QGeoPositionInfoSource::positionUpdated, context,
                     [this](const QGeoPositionInfo& info) {
                         const QGeoCoordinate c = info.coordinate();
                         constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
                         if (c.isValid()) {
                             onUpdate.dispatch(c.longitude(), c.latitude());
                         } else {
                             onUpdate.dispatch(kNaN, kNaN);
                         }
                     });
    QObject::connect(source_.get(), &QGeoPositionInfoSource::errorOccurred, context,
                     [this](QGeoPositionInfoSource::Error error) {
                         // Errors other than a refused access are dropped. Nothing sets muted_
                         // back to false, so onMutedChange is dispatched at most once.
                         if (error != QGeoPositionInfoSource::AccessError || muted_) return;
                         muted_ = true;
                         onMutedChange.dispatch();
                     });
}

QtLocationSource::~QtLocationSource() {
    connections_.reset();  // no callback into a half-destroyed object
    stop();
}

void QtLocationSource::setRequestedUpdateInterval(int ms) { source_->setUpdateInterval(ms); }

void QtLocationSource::start() {
    // Set before the call, so a stop() made by a listener while Qt is still starting up reaches
    // the source.
    running_ = true;
    source_->startUpdates();
}

void QtLocationSource::stop() {
    // Some sources warn when stopped twice.
    if (!running_) return;
    running_ = false;
    source_->stopUpdates();
}

}  // namespace vqmap
