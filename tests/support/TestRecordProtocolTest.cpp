#include <gtest/gtest.h>

#include "support/TestRecordProtocol.h"

namespace sorvandel {
namespace {

TEST(TestRecordGuard, LetsOnlyLoopbackAddressesAndLocalDrivesThrough) {
  const struct {
    const char* url;
    bool stays;
  } cases[] = {
      // Local drive paths, plain and as file URLs.
      {"Z:\\tmp\\Velmoria\\long0.html", true},
      {"Z:/tmp/Velmoria/long0.html", true},
      {"c:\\a.html", true},
      {"file:///Z:\\tmp\\long1.html", true},
      {"file:///Z:/tmp/long1.html", true},
      {"file://Z:/tmp/long1.html", true},
      // Numeric loopback hosts, with and without a port.
      {"http://127.0.0.1/", true},
      {"http://127.0.0.1:9/outside/page.html", true},
      {"http://127.255.255.255", true},
      {"http://127.1.2.3:65535?x", true},
      {"https://127.0.0.1:8443/#top", true},
      // Host names that begin like the loopback network.
      {"http://127.attacker.example/", false},
      {"http://127.0.0.1.attacker.example/", false},
      {"http://127.0.0.1@attacker.example/", false},
      {"http://127.0.0.1:80@attacker.example/", false},
      {"http://127.0.0/", false},
      {"http://127.0.0.1.2/", false},
      {"http://127.0.0.256/", false},
      {"http://127.0.0.01/", false},
      {"http://0127.0.0.1/", false},
      {"http://127.0.0.1:/", false},
      {"http://127.0.0.1:123456/", false},
      {"http://128.0.0.1/", false},
      {"http://localhost/", false},
      {"http://example.com/", false},
      {"ftp://127.0.0.1/", false},
      // Other machines' files.
      {"file://server/share/page.html", false},
      {"file:////server/share/page.html", false},
      {"\\\\server\\share\\page.html", false},
      {"//server/share/page.html", false},
      {"file:", false},
      // Neither a drive nor a loopback URL.
      {"long0.html", false},
      {"Z:long0.html", false},
      {"1:\\a.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TestRecord::StaysOnTheMachine(c.url), c.stays) << c.url;
}

}  // namespace
}  // namespace sorvandel
