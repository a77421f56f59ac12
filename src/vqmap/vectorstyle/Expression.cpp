/*
 * Wraps a compiled node tree with its zoom and feature flags; a constant is a single node with
 * both flags false.
 */
#include "vqmap/vectorstyle/Expression.hpp"

#include "vqmap/vectorstyle/ExpressionNodes.hpp"

namespace vqmap {

Expression::Expression(std::shared_ptr<const ExpressionNode> root, bool dependsOnZoom, bool dependsOnFeature)
    : root_(std::move(root)), dependsOnZoom_(dependsOnZoom), dependsOnFeature_(dependsOnFeature) {}

Expression Expression::constant(StyleValue value) {
    return Expression(std::make_shared<expression::Constant>(std::move(value)), false, false);
}

}  // namespace vqmap
