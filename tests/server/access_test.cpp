// Who may drive the cockpit: each check of Access on its own, and the token
// kept between runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "cockpit/server/access.h"

namespace {

using cockpit::Access;
using cockpit::HttpRequest;

// At namespace scope, so the capture-free lambdas in the case table can use it and still convert
// to plain function pointers.
const std::string token = "0123456789abcdef0123456789abcdef";

// Builds a request that passes the checks, so that a test can spoil one thing and know what caused
// the refusal.
HttpRequest request(std::string method, std::string path) {
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.has_host = true;
    r.host = "127.0.0.1:8080";
    r.local_address = "127.0.0.1";
    r.authorization = "Bearer " + token;
    // The type is set only when the request starts as a POST. The cases below start from GET and
    // switch the method later, so they have no type unless they set one.
    if (r.method == "POST") r.content_type = "application/json";
    return r;
}

int status_of(const Access& access, const HttpRequest& r) {
    // An empty optional means the request may go on, reported here as 200; otherwise the refusal's
    // own status is returned.
    std::optional<cockpit::HttpResponse> refusal = access.refuse(r);
    return refusal ? refusal->status : 200;
}

TEST(Access, HostOriginTokenAndType) {
    // Both servers share token and port and differ only in the address they listen on. The table
    // expects the same answer from both in every case.
    Access loopback(token, "127.0.0.1", 8080);
    Access network(token, "0.0.0.0", 8080);
    struct Case {
        const char* what;
        void (*change)(HttpRequest&);
        int on_loopback, on_network;
    };
    // The status tells which check failed: 400 for a missing Host, 421 for a Host that is not
    // ours, 403 for a foreign Origin or wrong token, 401 for no token at all, 415 for the content
    // type.
    const Case cases[] = {
        {"as the page sends it", [](HttpRequest&) {}, 200, 200},
        {"localhost", [](HttpRequest& r) { r.host = "LocalHost:8080"; }, 200, 200},
        {"[::1]", [](HttpRequest& r) { r.host = "[::1]:8080"; }, 200, 200},
        {"a foreign name", [](HttpRequest& r) { r.host = "evil.example:8080"; }, 421, 421},
        {"no port", [](HttpRequest& r) { r.host = "127.0.0.1"; }, 421, 421},
        {"another port", [](HttpRequest& r) { r.host = "127.0.0.1:8081"; }, 421, 421},
        {"a name ending in ours", [](HttpRequest& r) { r.host = "x127.0.0.1:8080"; }, 421, 421},
        {"the network address it came in on",
         [](HttpRequest& r) {
             // The Host is accepted because it equals the address the connection arrived on; the
             // next case changes one digit of it and is refused.
             r.host = "192.168.1.5:8080";
             r.local_address = "192.168.1.5";
         },
         200, 200},
        {"another network address",
         [](HttpRequest& r) {
             r.host = "192.168.1.6:8080";
             r.local_address = "192.168.1.5";
         },
         421, 421},
        {"no Host in HTTP/1.1",
         [](HttpRequest& r) {
             r.has_host = false;
             r.host = "";
         },
         400, 400},
        {"no Host in HTTP/1.0",
         [](HttpRequest& r) {
             // HTTP/1.0 does not require a Host header, so its absence is refused only for the
             // later version.
             r.has_host = false;
             r.host = "";
             r.version = 10;
         },
         200, 200},
        {"our Origin", [](HttpRequest& r) { r.origin = "http://localhost:8080"; }, 200, 200},
        {"a foreign Origin", [](HttpRequest& r) { r.origin = "http://evil.example"; }, 403, 403},
        {"Origin null", [](HttpRequest& r) { r.origin = "null"; }, 403, 403},
        {"https Origin", [](HttpRequest& r) { r.origin = "https://127.0.0.1:8080"; }, 403, 403},
        {"no token", [](HttpRequest& r) { r.authorization = ""; }, 401, 401},
        {"a wrong token", [](HttpRequest& r) { r.authorization = "Bearer " + token + "0"; }, 403,
         403},
        {"the cookie",
         [](HttpRequest& r) {
             // The header is cleared so that the cookie alone has to grant access. It stands
             // second in the list, so the pairs must be split before the name is compared.
             r.authorization = "";
             r.cookie = "a=b; ksv80_cockpit_8080=" + token;
         },
         200, 200},
        {"another port's cookie",
         [](HttpRequest& r) {
             // The port is part of the cookie's name. The right token under another port's name is
             // not found at all, hence 401 as for no token rather than 403 as for a wrong one.
             r.authorization = "";
             r.cookie = "ksv80_cockpit_8081=" + token;
         },
         401, 401},
        {"the page without a token",
         [](HttpRequest& r) {
             // The page itself loads without a token, while the API path used by the other cases
             // needs one.
             r.path = "/index.html";
             r.authorization = "";
         },
         200, 200},
        {"a text/plain POST",
         [](HttpRequest& r) {
             // The token is still valid here, so the refusal comes from the type alone.
             r.method = "POST";
             r.content_type = "text/plain";
         },
         415, 415},
        {"a POST with no type", [](HttpRequest& r) { r.method = "POST"; }, 415, 415},
        {"a JSON POST with a charset",
         [](HttpRequest& r) {
             // The type is compared without regard to case, and the parameter after the semicolon
             // is ignored.
             r.method = "POST";
             r.content_type = "Application/JSON; charset=utf-8";
         },
         200, 200},
    };
    for (const Case& c : cases) {
        // A fresh request for each case keeps one case's changes out of the next.
        HttpRequest r = request("GET", "/api/layout");
        c.change(r);
        EXPECT_EQ(status_of(loopback, r), c.on_loopback) << c.what;
        EXPECT_EQ(status_of(network, r), c.on_network) << c.what;
    }
    // Listening on one network address: that address is the server's own.
    Access one(token, "10.0.0.2", 8080);
    HttpRequest r = request("GET", "/api/layout");
    r.host = "10.0.0.2:8080";
    r.local_address = "10.0.0.2";
    EXPECT_EQ(status_of(one, r), 200);
}

TEST(Access, TheCookieOnlyForThePageOpenedWithTheToken) {
    Access access(token, "127.0.0.1", 8080);
    HttpRequest page = request("GET", "/");
    // The request carries the right token in its Authorization header, yet gets no cookie: only a
    // token in the query counts.
    EXPECT_FALSE(access.cookie_for(page));
    page.query = "token=" + token;
    auto cookie = access.cookie_for(page);
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->first, "Set-Cookie");
    // Browsers share cookies between the ports of a host, so the port in the name keeps two
    // servers apart. Max-Age is 365 * 86400 seconds, one year.
    EXPECT_EQ(cookie->second, "ksv80_cockpit_8080=" + token +
                                  "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict");
    page.query = "token=" + token + "x";
    EXPECT_FALSE(access.cookie_for(page));
}

TEST(Access, TokenKeptForTheNextRunReadableByItsOwnerOnly) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("ksv80-token-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an earlier run may have left, so the first call finds neither the file nor its
    // folders and has to create both.
    std::filesystem::remove_all(dir);
    std::filesystem::path file = dir / "ksv80" / "cockpit-token";
    std::string made = cockpit::kept_token(file, std::nullopt, false);
    EXPECT_TRUE(cockpit::valid_token(made));
    EXPECT_EQ(made.size(), 32u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // The same token again shows that it was read back from the file, not made anew.
    EXPECT_EQ(cockpit::kept_token(file, std::nullopt, false), made);
    // The last argument asks for a new token even though a valid one is stored; the call after it
    // shows that the new one was saved.
    std::string fresh = cockpit::kept_token(file, std::nullopt, true);
    EXPECT_NE(fresh, made);
    EXPECT_EQ(cockpit::kept_token(file, std::nullopt, false), fresh);
    // A token given by the caller wins over the stored one and replaces it for later runs.
    EXPECT_EQ(cockpit::kept_token(file, std::string("given-token-12345"), false),
              "given-token-12345");
    EXPECT_EQ(cockpit::kept_token(file, std::nullopt, false), "given-token-12345");
    // A damaged file is replaced by a new token.
    std::ofstream(file, std::ios::trunc) << "not a token\n";
    std::string replaced = cockpit::kept_token(file, std::nullopt, false);
    EXPECT_TRUE(cockpit::valid_token(replaced));
    EXPECT_EQ(cockpit::kept_token(file, std::nullopt, false), replaced);
    std::filesystem::remove_all(dir);

    // The last two are 18 characters long, as is the accepted token below, so it is the space and
    // the semicolon that rule them out, not the length. A semicolon would also end the value
    // inside a cookie.
    for (const char* bad : {"", "short", "has a space 123456", "semi;colon-1234567"})
        EXPECT_FALSE(cockpit::valid_token(bad)) << bad;
    EXPECT_TRUE(cockpit::valid_token("A-b.c_d~0123456789"));
    // Made of allowed letters only, so the length of 129 is what is refused.
    EXPECT_FALSE(cockpit::valid_token(std::string(129, 'a')));
}

}  // namespace
