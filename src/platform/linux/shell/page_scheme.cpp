/*
 * Serves the embedded page files to WebKit under the "app" scheme and turns page-relative paths
 * into absolute addresses inside that origin. register_page_scheme routes every "app" request to
 * serve_page_file and marks the scheme secure and CORS-enabled. Each request is checked with
 * is_page_origin, then looked up with find_page_asset, passed through a gzip decompressor if the
 * asset is stored compressed, and answered with the content policy and nosniff headers.
 * page_address builds addresses that is_page_origin accepts.
 */
#include "platform/linux/shell/page_scheme.h"

#include <libsoup/soup.h>

#include "app/page_assets/page_assets.h"

namespace quill::linux_shell {

namespace {

// Used both for requests from another host and for paths with no asset, so both fail with the same
// not-found error.
void finish_not_found(WebKitURISchemeRequest* request)
{
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not part of the page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve_page_file(WebKitURISchemeRequest* request, gpointer)
{
    std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    if (!is_page_origin(uri)) {
        finish_not_found(request);
        return;
    }
    std::string path(webkit_uri_scheme_request_get_path(request));
    // An empty path is served as the root "/", so the asset table needs only one key for it.
    if (path.empty())
        path = "/";
    auto asset = find_page_asset(path);
    if (!asset) {
        finish_not_found(request);
        return;
    }

    // The bytes live as long as the program, so the stream needs no copy.
    GInputStream* stream
        = g_memory_input_stream_new_from_data(asset->bytes.data(), static_cast<gssize>(asset->bytes.size()), nullptr);
    gint64 length = static_cast<gint64>(asset->bytes.size());
    // Compressed assets are inflated while they are read, so the final size is unknown and the
    // length becomes -1.
    if (asset->compressed) {
        GZlibDecompressor* gunzip = g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP);
        GInputStream* inflated = g_converter_input_stream_new(stream, G_CONVERTER(gunzip));
        g_object_unref(gunzip);
        g_object_unref(stream);
        stream = inflated;
        length = -1;
    }
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    std::string content_type(asset->content_type);
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The policy is copied into a std::string because c_str needs a terminated string, which a
    // string_view does not promise.
    soup_message_headers_append(headers, "Content-Security-Policy", std::string(kContentPolicy).c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // Our references are dropped only after the request has been finished with the response.
    g_object_unref(response);
    g_object_unref(stream);
}

} // namespace

void register_page_scheme(WebKitWebContext* context)
{
    // No user data or destroy notify is needed, because serve_page_file reads everything it needs
    // from the request.
    webkit_web_context_register_uri_scheme(context, "app", serve_page_file, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

bool is_page_origin(std::string_view uri)
{
    return uri.starts_with(kPageOrigin) && uri.size() > kPageOrigin.size() && uri[kPageOrigin.size()] == '/';
}

std::string page_address(std::string_view relative)
{
    if (relative.find("://") != std::string_view::npos || relative.starts_with("//"))
        return {};
    // A colon before the first slash reads as a scheme and is refused. If there is no slash at
    // all, find('/') is npos, so "data:x" is refused too. "a/b:c" passes.
    if (relative.find(':') != std::string_view::npos && relative.find(':') < relative.find('/'))
        return {};
    std::string address(kPageOrigin);
    if (!relative.starts_with('/'))
        address += '/';
    address += relative;
    return address;
}

} // namespace quill::linux_shell
