<?php
/* Installs the test site: Persian, an administrator, no sample content. */
define('LUMORA_INSTALLING', true);
require __DIR__ . '/load.php';
// No mail to send from a test site.
function wp_new_blog_notification() {}
require_once ABSPATH . 'wp-admin/includes/upgrade.php';
$result = wp_install('Lumora', 'admin', 'admin@example.com', false, '', 'lumora-admin', 'fa_IR');
if (is_wp_error($result)) {
    fwrite(STDERR, $result->get_error_message() . "\n");
    exit(1);
}
update_option('WPLANG', 'fa_IR');
update_option('permalink_structure', '/%postname%/');
// Nothing from other hosts: no avatars, no welcome guide with its pictures.
update_option('show_avatars', 0);
// A user of each role below the administrator (password "lumora-ROLE"),
// every one without the welcome guide.
$users = [1];
foreach (['editor', 'author', 'contributor'] as $role) {
    $users[] = wp_insert_user(['user_login' => $role, 'user_pass' => "lumora-$role",
                               'user_email' => "$role@example.com", 'role' => $role]);
}
foreach ($users as $user) {
    update_user_meta($user, $GLOBALS['wpdb']->get_blog_prefix() . 'persisted_preferences',
                     ['core/edit-post' => ['welcomeGuide' => false], '_modified' => gmdate('c')]);
}
// An application password of the administrator, for publishing.
[$password] = WP_Application_Passwords::create_new_application_password(1, ['name' => 'lumora-tests']);
file_put_contents(getenv('LUMORA_WP_SITE') . '/app-password', $password . "\n");
// The plugin under test, when one is given.
if ($plugin = getenv('LUMORA_WP_PLUGIN')) {
    require_once ABSPATH . 'wp-admin/includes/plugin.php';
    $activated = activate_plugin("$plugin/$plugin.php");
    if (is_wp_error($activated)) {
        fwrite(STDERR, $activated->get_error_message() . "\n");
        exit(1);
    }
}
