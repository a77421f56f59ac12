#include "vqmap/platform/net/TextLoader.hpp"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "vqmap/platform/net/qt/ByteFetch.hpp"

namespace vqmap {

namespace {

// The body as UTF-8: from the Content-Type's charset when Qt can decode it, else as UTF-8.
// Either way through a decoder, which drops a leading byte-order mark and replaces bad bytes.
std::string toUtf8(const QByteArray& body, const QString& contentType) {
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QRegularExpressionMatch match = charsetPattern.match(contentType);
    if (match.hasMatch()) {
        QStringDecoder named(match.captured(1).toLatin1().constData());
        if (named.isValid()) decoder = std::move(named);
    }
    const QString text = decoder.decode(body);
    return text.toUtf8().toStdString();
}

}  // namespace

TextLoader::TextLoader() {
    fetch_ = std::make_unique<ByteFetch>(
        [this](ByteFetch::Result result) {
            data_ = toUtf8(result.body, result.contentType);
            httpStatus_ = result.httpStatus;
            // A copy: a listener that starts the next load() clears data_, and the listeners
            // after it must still get this text.
            const std::string text = data_;
            onComplete.dispatch(text);
        },
        [this](LoadError error) {
            httpStatus_ = error.httpStatus;
            onError.dispatch(error);
        });
}

TextLoader::~TextLoader() {
    onComplete.removeAll();
    onError.removeAll();
}

void TextLoader::load(const std::string& address) {
    address_ = address;
    data_.clear();
    httpStatus_ = 0;
    fetch_->start(address, static_cast<int>(timeoutMs_), static_cast<qint64>(maxBytes_));
}

void TextLoader::close() { fetch_->close(); }

bool TextLoader::isLoading() const { return fetch_->isActive(); }

void TextLoader::setTimeout(double ms) {
    if (std::isnan(ms)) ms = kDefaultTimeoutMs;
    timeoutMs_ = std::clamp(ms, 1.0, 2147483647.0);
}

void TextLoader::setMaxBytes(std::size_t bytes) { maxBytes_ = std::min<std::size_t>(bytes, INT64_MAX); }

}  // namespace vqmap
