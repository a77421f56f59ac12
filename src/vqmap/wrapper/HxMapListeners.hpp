#pragma once

// The facade's listener templates with object->member as the identity, kept out of HxMap.hpp so
// that it reads as the facade's contract. Included at the end of HxMap.hpp only.
#include "vqmap/wrapper/HxMap.hpp"

namespace vqmap {

template <typename T, typename M>
void HxMap::addMapZoomListener(T* o, M m) {
    mMap->onZoom.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeMapZoomListener(T* o, M m) {
    // A single argument cannot match this two-parameter template, so the call goes to the overload
    // taking a key and does not recurse. The other remove templates work the same way.
    return removeMapZoomListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addMapMoveListener(T* o, M m) {
    mMap->onMove.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeMapMoveListener(T* o, M m) {
    return removeMapMoveListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addMapTapListener(T* o, M m) {
    mMap->onTap.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeMapTapListener(T* o, M m) {
    return removeMapTapListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addMapDoubleTapListener(T* o, M m) {
    mMap->onDoubleTap.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeMapDoubleTapListener(T* o, M m) {
    return removeMapDoubleTapListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addMapLongTapListener(T* o, M m) {
    mMap->onLongTap.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeMapLongTapListener(T* o, M m) {
    return removeMapLongTapListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addMapResizeListener(T* o, M m) {
    mMap->onResize.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeMapResizeListener(T* o, M m) {
    return removeMapResizeListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addMapRedrawListener(T* o, M m) {
    mMap->onRedraw.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeMapRedrawListener(T* o, M m) {
    return removeMapRedrawListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addRemarkClickListener(T* o, M m) {
    // The remark listeners sit on the signals of mRemarkLayer, not on those of the map as the ones
    // above do.
    mRemarkLayer->onFeatureClick.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeRemarkClickListener(T* o, M m) {
    return removeRemarkClickListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addRemarkClusterListener(T* o, M m) {
    mRemarkLayer->onClusterClick.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeRemarkClusterListener(T* o, M m) {
    return removeRemarkClusterListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addRemarkCreateListener(T* o, M m) {
    mRemarkLayer->onFeatureCreate.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeRemarkCreateListener(T* o, M m) {
    return removeRemarkCreateListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addRemarkRemoveListener(T* o, M m) {
    mRemarkLayer->onFeatureRemove.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeRemarkRemoveListener(T* o, M m) {
    return removeRemarkRemoveListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addFeatureSelectedListener(T* o, M m) {
    // Being selected means being created in the selection layer, which is where the last step of
    // runQuery puts the feature it found.
    mSelectLayer->onFeatureCreate.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeFeatureSelectedListener(T* o, M m) {
    return removeFeatureSelectedListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addMessageListener(T* o, M m) {
    // Here the pair is wrapped by hand and handed to the keyed overload. The lambda holds o as a
    // plain pointer and does not keep the object alive, so the listener must be removed before the
    // object is destroyed. The member must accept the kind and the text, in that order.
    addMessageListener(ListenerKey::of(o, m),
                       [o, m](const std::string& kind, const std::string& text) { (o->*m)(kind, text); });
}

template <typename T, typename M>
bool HxMap::removeMessageListener(T* o, M m) {
    return removeMessageListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addCommandExecuteListener(T* o, M m) {
    // This form takes no priority; a listener that needs one has to use the overload with a key.
    mMap->getCommandManager().onExecute.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeCommandExecuteListener(T* o, M m) {
    return removeCommandExecuteListener(ListenerKey::of(o, m));
}

template <typename T, typename M>
void HxMap::addCommandDestroyListener(T* o, M m) {
    mMap->getCommandManager().onDestroy.add(o, m);
}

template <typename T, typename M>
bool HxMap::removeCommandDestroyListener(T* o, M m) {
    // The keyed overload removes from onDestroy, the signal the add template above uses. The two
    // must go on naming the same signal, or a listener added here could not be removed here.
    return removeCommandDestroyListener(ListenerKey::of(o, m));
}

}  // namespace vqmap
