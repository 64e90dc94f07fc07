/*
 * Serves app: scheme requests from the embedded page assets. A URI that fails the origin check, or
 * that names no asset, gets a not-found error. Otherwise the asset's bytes are streamed back,
 * gunzipped on the fly when stored compressed, with the content policy, nosniff and content-type
 * headers. register_page_scheme installs the handler and marks the scheme secure and CORS-enabled.
 */
#include "shell/linux/page_scheme.h"

#include <libsoup/soup.h>

#include "app/host/page_protocol.h"
#include "app/page_assets/page_assets.h"
#include "platform/linux/gobject_ref.h"

namespace quill::linux_shell {

namespace {

void finish_not_found(WebKitURISchemeRequest* request)
{
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not part of the page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve_page_file(WebKitURISchemeRequest* request, gpointer)
{
    std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    // The origin is checked before the path, so a request to another host gets nothing even if its
    // path names an asset.
    if (!host::is_page_origin(uri)) {
        finish_not_found(request);
        return;
    }
    std::string path(webkit_uri_scheme_request_get_path(request));
    // An empty path is looked up as the root, so a bare origin serves the same asset as the origin
    // with a slash.
    if (path.empty())
        path = "/";
    auto asset = find_page_asset(path);
    if (!asset) {
        finish_not_found(request);
        return;
    }

    // The bytes live as long as the program, so the stream needs no copy.
    auto stream = GObjectRef<GInputStream>::adopt(
        g_memory_input_stream_new_from_data(asset->bytes.data(), static_cast<gssize>(asset->bytes.size()), nullptr));
    gint64 length = static_cast<gint64>(asset->bytes.size());
    if (asset->compressed) {
        auto gunzip = GObjectRef<GZlibDecompressor>::adopt(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP));
        stream = GObjectRef<GInputStream>::adopt(g_converter_input_stream_new(stream.get(), G_CONVERTER(gunzip.get())));
        // A length of -1 marks the size as unknown, because the unzipped size differs from the
        // stored byte count.
        length = -1;
    }
    auto response = GObjectRef<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
    // The content type and the policy are string_views, which need not end in NUL, so they are
    // copied into std::string before c_str is used.
    std::string content_type(asset->content_type);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", std::string(host::kContentPolicy).c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers); // takes the headers
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace

void register_page_scheme(WebKitWebContext* context)
{
    // No user data and no destroy function are passed, because the handler keeps no state.
    webkit_web_context_register_uri_scheme(context, "app", serve_page_file, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

} // namespace quill::linux_shell
