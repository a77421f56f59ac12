#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// The platform the application runs on and its folders. The documents folders live under the
// user's documents folder (Qt's documents location) unless another root is set, as the tests
// and the --documents option do; each is created when first asked for.
class AppUtils {
public:
    static constexpr const char* ANDROID = "ANDROID";
    static constexpr const char* BLACKBERRY = "BLACKBERRY";
    static constexpr const char* IOS = "IOS";

    static std::string appName() { return "Pondaro"; }
    // One of the three constants, or none, by the runtime version text's prefix ("AND", "QNX",
    // "IOS"); platform() reads the running platform's text.
    static std::optional<std::string> platformOf(std::string_view runtimeVersion);
    static std::optional<std::string> platform();

    // The folder the documents folders go under; empty (the default) means the user's.
    static void setDocumentsRoot(std::filesystem::path root);
    static std::filesystem::path documentsRoot();

    // "Pondaro" in the documents root; "confs", "datas" and "medias" inside it. Created when
    // missing; a folder that cannot be made is still returned (reads from it then find nothing).
    static std::filesystem::path docPath();
    static std::filesystem::path confPath();
    static std::filesystem::path dataPath();
    static std::filesystem::path mediaPath();

    // The folder the application was installed with: confs/cartix.xml and assets/ inside it.
    static void setInstallPath(std::filesystem::path path);
    static const std::filesystem::path& installPath();

    // The whole file as UTF-8 text (a byte-order mark dropped); throws std::filesystem_error.
    static std::string readFile(const std::filesystem::path& file);

private:
    static std::filesystem::path made(std::filesystem::path folder);
};

}  // namespace lorvane
