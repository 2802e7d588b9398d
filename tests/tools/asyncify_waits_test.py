#!/usr/bin/env python3
"""tools/asyncify_waits.py over a small program text: which functions it finds
can be on the stack at a wait, and the patterns it writes for them."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(__file__), '..', '..', 'tools', 'asyncify_waits.py')

# The shape wasm-dis gives: names escaped, invoke_* with the table index first.
PROGRAM = r''' (import "a" "a" (func $qr_js_wait_key (param i32) (result i32)))
 (import "a" "b" (func $invoke_vi (param i32 i32)))
 (table $0 3 3 funcref)
 (elem (i32.const 1) $game::Waits\28\29 $game::Pure\28\29)
 (func $game::Waits\28\29
  (drop
   (call $qr_js_wait_key
    (i32.const 0)
   )
  )
 )
 (func $std::__2::helper\28\29
  (call $game::Waits\28\29)
 )
 (func $game::ThroughLibrary\28int\2c\20char\29
  (call $std::__2::helper\28\29)
 )
 (func $game::InvokesWaiting\28\29
  (call $invoke_vi
   (i32.const 1)
   (i32.const 0)
  )
 )
 (func $game::InvokesPure\28\29
  (call $invoke_vi
   (i32.const 2)
   (i32.const 0)
  )
 )
 (func $game::Pure\28\29
  (nop)
 )
 (func $game::InvokesAnything\28\29
  (call $invoke_vi
   (local.get $0)
   (i32.const 0)
  )
 )
 (func $game::\28anonymous\20namespace\29::Table\28\29
  (call_indirect (type $0)
   (local.get $0)
  )
 )
 (func $std::__2::sort\28\29
  (call_indirect (type $0)
   (local.get $0)
  )
 )
 (func $bool\20game::Retry<game::Print\28\29::$_0>\28\29
  (call $game::Waits\28\29)
 )
 (func $game::WaitsAgain\28\29\20\28.12\29
  (call $game::Waits\28\29)
 )
 (func $console::Key\28\29
  (call $game::Waits\28\29)
 )
 (func $byn$mgfn-shared$game::Merged\28\29 (param $0 i32)
  (call_indirect (type $0)
   (local.get $0)
  )
 )
 (func $game::ThroughMerged\28\29
  (call $byn$mgfn-shared$game::Merged\28\29
   (i32.const 1)
  )
 )
 (func $game::MergedPure\28\29
  (call $byn$mgfn-shared$game::Merged\28\29
   (i32.const 2)
  )
 )
'''


def run(*prefixes):
    with tempfile.NamedTemporaryFile('w', suffix='.wat', delete=False) as f:
        f.write(PROGRAM)
    try:
        out = subprocess.run([sys.executable, TOOL, f.name, *prefixes], capture_output=True, text=True, check=True)
    finally:
        os.unlink(f.name)
    return out.stdout.splitlines()


class AsyncifyWaits(unittest.TestCase):
    def test_the_functions_that_can_wait_and_no_others(self):
        self.assertEqual(run('game::'), [
            'bool game::Retry*',                        # a template, its return type first
            'game::(anonymous namespace)::Table*',      # an indirect call of the game's own
            'game::InvokesAnything*',                   # an invoke through a variable
            'game::InvokesWaiting*',                    # an invoke of a function that waits
            'game::ThroughLibrary*',                    # through the library's code
            'game::ThroughMerged*',                     # a merged function given one that waits
            'game::Waits*',                             # covers WaitsAgain (.12) too
        ])

    def test_prefixes_choose_the_code(self):
        self.assertEqual(run('console::'), ['console::Key*'])
        self.assertEqual(run('std::'), ['std::__2::helper*'])  # the library's sort calls indirectly, and waits not

    def test_no_prefix_is_a_usage_error(self):
        for args in ([], ['']):
            with self.subTest(args=args):
                done = subprocess.run([sys.executable, TOOL, os.devnull, *args], capture_output=True, text=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn('usage', done.stderr)


if __name__ == '__main__':
    unittest.main()
