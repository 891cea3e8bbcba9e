"""The release's winget manifests: written by packaging/winget/manifests.cmake
from a Windows build's CPack settings and its package, then checked by
packaging/winget/check_manifests.py. The manifests it writes pass; each
fault a hand edit or a stale file could bring must fail the check.

    winget_manifests_test.py SOURCE CMAKE
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv.pop(1))
CMAKE = sys.argv.pop(1)
sys.path.insert(0, str(SOURCE / "packaging" / "winget"))
import check_manifests  # noqa: E402

PRODUCT_CODE = "{0F1E2D3C-4B5A-5968-8776-A5B4C3D2E1F0}"


class WingetManifests(unittest.TestCase):
    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.scratch)
        # A Windows build as CPack records it, and its package: a database
        # with a product code is all the manifests read of it.
        build = self.scratch / "build"
        build.mkdir()
        (build / "CPackConfig.cmake").write_text(
            'set(CPACK_PACKAGE_VERSION "0.97")\n'
            'set(CPACK_KELVASK_ARCHIVE_NAME "windows-x86_64")\n'
            'set(CPACK_KELVASK_MSI_ARCH "x64")\n'
            'set(CPACK_KELVASK_FILE_msi "Kelvask-0.97-windows-x86_64.msi")\n'
            'set(CPACK_KELVASK_WINGET_IDENTIFIER "Kelvask.Kelvask")\n'
            'set(CPACK_PACKAGE_VENDOR "the Kelvask authors")\n'
            'set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Library and connection test for the USB DrDAQ data logger")\n')
        self.release = self.scratch / "release"
        self.release.mkdir()
        subprocess.run(["msibuild", str(self.release / "Kelvask-0.97-windows-x86_64.msi"), "-q",
                        "CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, `Value` LONGCHAR NOT NULL "
                        "PRIMARY KEY `Property`)", "-q",
                        f"INSERT INTO `Property` (`Property`, `Value`) VALUES ('ProductCode', '{PRODUCT_CODE}')"],
                       check=True)
        subprocess.run([CMAKE, f"-DRELEASE={self.release}", f"-DBUILDS={build}", "-P",
                        str(SOURCE / "packaging" / "winget" / "manifests.cmake")], check=True)

    def test_written_manifests_pass(self):
        self.assertEqual(check_manifests.problems_of(self.release), [])
        installer = (self.release / "Kelvask.Kelvask.installer.yaml").read_text()
        self.assertIn(f"ProductCode: '{PRODUCT_CODE}'", installer)
        self.assertIn("InstallerUrl: https://kelvask.invalid/download/0.97/Kelvask-0.97-windows-x86_64.msi",
                      installer)

    def test_faults_fail(self):
        installer = "Kelvask.Kelvask.installer.yaml"
        # (fault, manifest, what is replaced (a regular expression), by what, a part of the reason)
        cases = [
            ("unquoted version", "Kelvask.Kelvask.yaml", r"'0\.97'", "0.97", "is not of type 'string'"),
            ("unknown architecture", installer, r"x64", "amd64", "'amd64' is not one of"),
            ("hash of other bytes", installer, r"Sha256: \w+", "Sha256: " + "A" * 64, "is not its SHA-256"),
            ("hash that is no hash", installer, r"Sha256: \w+", "Sha256: XYZ", "does not match"),
            ("stale product code", installer, r"\{[0-9A-F-]+\}", "{00000000-0000-0000-0000-000000000000}",
             "is not its product code"),
            ("one-part identifier", "Kelvask.Kelvask.locale.en-US.yaml", r"Kelvask\.Kelvask", "Kelvask",
             "does not match"),
            ("installer type", installer, r"InstallerType: msi", "InstallerType: msu", "'msu' is not one of"),
            ("scope", installer, r"Scope: machine", "Scope: everyone", "'everyone' is not one of"),
        ]
        for fault, name, pattern, replacement, reason in cases:
            with self.subTest(fault):
                path = self.release / name
                saved = path.read_text()
                edited, count = re.subn(pattern, replacement, saved)
                self.assertGreater(count, 0, pattern)
                path.write_text(edited)
                problems = check_manifests.problems_of(self.release)
                path.write_text(saved)
                self.assertTrue(any(reason in problem for problem in problems), problems)


if __name__ == "__main__":
    unittest.main(verbosity=2)
