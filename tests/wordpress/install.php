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
// An application password of the administrator, for publishing.
[$password] = WP_Application_Passwords::create_new_application_password(1, ['name' => 'lumora-tests']);
file_put_contents(getenv('LUMORA_WP_SITE') . '/app-password', $password . "\n");
